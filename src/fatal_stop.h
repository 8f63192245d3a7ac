#pragma once

#include <string>
#include <string_view>

namespace qm {

inline constexpr int EXIT_FATAL = 101;

// Writes "Error: <message>" (and an optional second line) to standard error, after what the
// run's console collected so far, and ends the process with status 101 at once. A staging
// file registered below is removed first, so a stop never leaves one behind.
[[noreturn]] void fatal_stop(std::string_view message, std::string_view second_line = {});

// A named file that must not survive a fatal stop (empty path: none).
void register_staging_file(std::string path);
void forget_staging_file();

} // namespace qm
