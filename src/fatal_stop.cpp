#include "fatal_stop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/uio.h>
#include <unistd.h>

#include "os_support.h"

namespace qm {

namespace {

// The registered staging file. `staging_active` is set only once the name is complete and
// cleared before it changes, so a handler sees either a whole name or none.
volatile std::sig_atomic_t staging_active = 0;
int staging_directory_fd = -1;
char staging_name[STAGING_NAME_MAX + 1];

// The lines of a stop on standard error.
void write_stop_lines(std::span<const std::string_view> lines) {
    constexpr size_t MAX_LINES = 8;
    iovec parts[MAX_LINES];
    int count = 0;
    for (size_t i = 0; i < lines.size() && i < MAX_LINES; ++i)
        parts[count++] = {const_cast<char*>(lines[i].data()), lines[i].size()};
    (void)write_parts(STDERR_FILENO, parts, count);
}

StopWriter stop_writer = write_stop_lines;

// Async-signal-safe.
void remove_staging_file() {
    if (staging_active != 0) ::unlinkat(staging_directory_fd, staging_name, 0);
}

[[noreturn]] void out_of_memory() {
    fatal_stop("out of memory");
}

// An exception nothing caught. Memory exhaustion reported by a size check (a container asked
// for more than it can hold) is the same stop as a failed allocation; anything else still
// ends as a fatal stop rather than an abort.
[[noreturn]] void on_terminate() {
    try {
        if (std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        out_of_memory();
    } catch (const std::length_error&) {
        out_of_memory();
    } catch (const std::exception& e) {
        fatal_stop(std::string("internal error: ") + e.what());
    } catch (...) {
    }
    fatal_stop("internal error");
}

extern "C" void on_stop_signal(int signal_number) {
    int saved = errno;
    remove_staging_file();
    // The handler was reset on entry; the signal, blocked until the handler returns, then
    // ends the process as it would have without one.
    ::raise(signal_number);
    errno = saved;
}

} // namespace

void fatal_stop(std::string_view message, std::string_view second_line) {
    remove_staging_file();
    const std::string_view parts[] = {"Error: ", message, "\n", second_line,
                                      second_line.empty() ? "" : "\n"};
    // What the run printed so far goes out first, so that the stop's line ends it.
    stop_writer(std::span<const std::string_view>(parts));
    std::_Exit(EXIT_FATAL);
}

void set_stop_writer(StopWriter writer) {
    stop_writer = writer;
}

void install_stop_handlers() {
    std::set_new_handler(out_of_memory);
    std::set_terminate(on_terminate);
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int s : STOP_SIGNALS) sigaddset(&action.sa_mask, s);
    for (int s : STOP_SIGNALS) {
        struct sigaction previous = {};
        if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

void register_staging_file(int directory_fd, std::string_view name) {
    staging_active = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    size_t n = std::min(name.size(), STAGING_NAME_MAX);
    std::memcpy(staging_name, name.data(), n);
    staging_name[n] = '\0';
    staging_directory_fd = directory_fd;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    staging_active = 1;
}

void forget_staging_file() {
    staging_active = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

} // namespace qm
