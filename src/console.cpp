#include "console.h"

#include <cerrno>
#include <fcntl.h>
#include <span>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "fatal_stop.h"
#include "os_support.h"
#include "output_stream.h"

namespace qm {

namespace {
bool stdout_was_closed = false;
bool holding = false;
std::string held_stdout;
std::string held_stderr;

bool streams_share_a_file() {
    struct stat out {
    }, err{};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

iovec part(std::string_view text) {
    return {const_cast<char*>(text.data()), text.size()};
}

void fail_stdout(int err) {
    fatal_stop("could not write to standard output: " + os_error_detail(err));
}

// For a stop: writes what was collected as release_console does, then the parts of the
// stop's lines (at most eight) on standard error, all best effort. Allocates nothing.
void release_console_for_stop(std::span<const std::string_view> lines) {
    holding = false;
    constexpr size_t MAX_LINES = 8;
    iovec parts[2 + MAX_LINES];
    int count = 0;
    auto add = [&](std::string_view text) { parts[count++] = part(text); };
    std::string_view out = held_stdout, err = held_stderr;
    bool one_file = !out.empty() && streams_share_a_file();
    if (!out.empty() && !one_file) {
        add(err);
        (void)write_parts(STDERR_FILENO, parts, count);
        count = 0;
        add(out);
        (void)write_parts(STDOUT_FILENO, parts, count);
        count = 0;
    } else {
        add(err);
        add(out);
    }
    for (size_t i = 0; i < lines.size() && i < MAX_LINES; ++i) add(lines[i]);
    (void)write_parts(one_file ? STDOUT_FILENO : STDERR_FILENO, parts, count);
}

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
    // Known from the start, so the run stops where it first has something to print.
    if (stdout_was_closed) fail_stdout(EBADF);
    if (holding) {
        held_stdout += text;
        return;
    }
    if (int err = write_all(STDOUT_FILENO, text); err != 0) fail_stdout(err);
}

void print_stderr(std::string_view text) {
    if (holding) {
        held_stderr += text;
        return;
    }
    (void)write_all(STDERR_FILENO, text);
}

void hold_console() {
    set_stop_writer(release_console_for_stop);
    holding = true;
}

void release_console() {
    holding = false;
    // Taken out first, so that a stop on the failed write below writes nothing twice.
    std::string out = std::move(held_stdout), err = std::move(held_stderr);
    held_stdout.clear();
    held_stderr.clear();
    if (!out.empty() && !err.empty() && streams_share_a_file()) {
        iovec parts[] = {part(err), part(out)};
        if (int e = write_parts(STDOUT_FILENO, parts, 2); e != 0) fail_stdout(e);
        return;
    }
    print_stderr(err);
    // Nothing to print is no failure, even on a closed standard output.
    if (!out.empty()) print_stdout(out);
}

} // namespace qm
