#include "console.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "fatal_stop.h"
#include "os_support.h"
#include "output_stream.h"

namespace qm {

namespace {
bool stdout_was_closed = false;
bool stderr_muted = false;
} // namespace

void reopen_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) stdout_was_closed = true;
        // The lowest free number is taken, and the lower ones are open by now.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0) ::close(opened);
            fatal_stop("standard stream " + std::to_string(fd) +
                       " is closed and /dev/null cannot be opened in its place");
        }
    }
}

void print_stdout(std::string_view text) {
    if (stdout_was_closed)
        fatal_stop("could not write to standard output: " + os_error_detail(EBADF));
    if (int err = write_all(STDOUT_FILENO, text); err != 0)
        fatal_stop("could not write to standard output: " + os_error_detail(err));
}

void print_stderr(std::string_view text) {
    if (stderr_muted) return;
    (void)write_all(STDERR_FILENO, text);
}

void mute_stderr(bool muted) {
    stderr_muted = muted;
}

} // namespace qm
