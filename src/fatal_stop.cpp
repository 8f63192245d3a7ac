#include "fatal_stop.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "console.h"

namespace qm {

namespace {
std::string staging_path;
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
    // What the run printed so far goes out first, so that the stop's line ends it.
    release_console_for_stop(line);
    std::_Exit(EXIT_FATAL);
}

void register_staging_file(std::string path) {
    staging_path = std::move(path);
}
void forget_staging_file() {
    staging_path.clear();
}

} // namespace qm
