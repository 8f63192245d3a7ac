/*
 * Turns errno values into message text and runs getrandom and writev until the whole request is
 * done. Both text functions share one formatter, which puts the extra words inside the closing
 * parenthesis. The two loops return 0 or an errno and repeat a call that a signal interrupted.
 */
#include "os_support.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/random.h>
#include <unistd.h>

namespace qm {

namespace {
// The system's text and the number, with more said after the number.
std::string numbered_text(int error_number, std::string_view more) {
    std::string text = std::strerror(error_number);
    text += " (os error ";
    text += std::to_string(error_number);
    text += more;
    text += ')';
    return text;
}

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

std::string os_error_text(int error_number) {
    return numbered_text(error_number, "");
}

std::string os_error_detail(int error_number) {
    return numbered_text(error_number, ", kind: " + std::string(error_kind(error_number)));
}

int random_bytes(void* buffer, size_t size) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // A call may deliver fewer bytes than asked for, so the pointer and size advance and the
        // loop requests the rest.
        ssize_t n = ::getrandom(p, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int write_parts(int fd, iovec* parts, int count) {
    while (count > 0) {
        ssize_t n = ::writev(fd, parts, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A return of 0 sets no errno and makes no progress, so it ends the loop with EIO instead
        // of repeating forever.
        if (n == 0) return EIO;
        auto written = static_cast<size_t>(n);
        // Drops the parts written in full. With parts of 10 and 20 bytes and 15 written, the first
        // goes, 5 remains, and the second resumes at its byte 5 with 15 left.
        while (count > 0 && written >= parts->iov_len) {
            written -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + written;
            parts->iov_len -= written;
        }
    }
    return 0;
}

} // namespace qm
