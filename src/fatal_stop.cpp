#include "fatal_stop.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string os_error_text(int error_number) {
    std::string text = std::strerror(error_number);
    text += " (os error ";
    text += std::to_string(error_number);
    text += ')';
    return text;
}

namespace {
std::string_view error_kind(int error_number) {
    switch (error_number) {
    case ENOENT:
        return "not found";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EEXIST:
        return "already exists";
    case EISDIR:
        return "is a directory";
    case ENOTDIR:
        return "not a directory";
    case EROFS:
        return "read-only file system";
    case ENOSPC:
    case EDQUOT:
        return "storage full";
    case EPIPE:
        return "broken pipe";
    case EINVAL:
        return "invalid input";
    case ENAMETOOLONG:
        return "invalid file name";
    case ELOOP:
        return "file system loop";
    case EFBIG:
        return "file too large";
    case EINTR:
        return "interrupted";
    case EAGAIN:
        return "would block";
    case ENOSYS:
    case EOPNOTSUPP:
        return "unsupported";
    default:
        return "other";
    }
}
} // namespace

std::string os_error_detail(int error_number) {
    std::string text = std::strerror(error_number);
    text += " (os error ";
    text += std::to_string(error_number);
    text += ", kind: ";
    text += error_kind(error_number);
    text += ')';
    return text;
}

void register_staging_file(std::string path) {
    staging_path = std::move(path);
}
void forget_staging_file() {
    staging_path.clear();
}

} // namespace qm
