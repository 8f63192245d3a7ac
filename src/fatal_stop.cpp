#include "fatal_stop.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace qm {

namespace {
std::string staging_path;

void write_all_stderr(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}
} // namespace

void fatal_stop(std::string_view message, std::string_view second_line) {
    if (!staging_path.empty()) ::unlink(staging_path.c_str());
    std::string line = "Error: ";
    line += message;
    line += '\n';
    if (!second_line.empty()) {
        line += second_line;
        line += '\n';
    }
    write_all_stderr(line);
    std::_Exit(EXIT_FATAL);
}

void register_staging_file(std::string path) {
    staging_path = std::move(path);
}
void forget_staging_file() {
    staging_path.clear();
}

} // namespace qm
