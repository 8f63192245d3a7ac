#pragma once

#include <csignal>
#include <span>
#include <string>
#include <string_view>

namespace qm {

inline constexpr int EXIT_FATAL = 101;

// Writes "Error: <message>" (and an optional second line) through the stop writer and ends the
// process with status 101 at once. A staging file registered below is removed first, so a
// stop never leaves one behind. Allocates nothing.
[[noreturn]] void fatal_stop(std::string_view message, std::string_view second_line = {});

// Writes the parts of a stop's lines (at most eight), best effort and allocating nothing.
using StopWriter = void (*)(std::span<const std::string_view> lines);
// Until another is set, a stop's lines go straight to standard error. A layer that holds
// output back (the console) sets one that writes what it holds first.
void set_stop_writer(StopWriter writer);

// The signals that remove a registered staging file before they end the process.
inline constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Set once at the start of a run: a failed allocation anywhere becomes the fatal stop "out of
// memory", and SIGINT, SIGTERM and SIGHUP remove a registered staging file before the process
// ends with that signal. A signal that was ignored when the run started stays ignored.
void install_stop_handlers();

// The longest staging name that can be registered.
inline constexpr size_t STAGING_NAME_MAX = 63;

// A named file that must not survive a stop: `name` (at most STAGING_NAME_MAX bytes, no
// slash) in the folder open as `directory_fd`. Kept in static storage, so that a signal
// handler and the out-of-memory stop can remove it without allocating.
void register_staging_file(int directory_fd, std::string_view name);
void forget_staging_file();

} // namespace qm
