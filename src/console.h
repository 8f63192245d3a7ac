#pragma once

#include <string_view>

namespace qm {

// Writes to standard output at once; a failed write (closed pipe, full device) is a fatal stop.
void print_stdout(std::string_view text);
// Best effort: standard error has nowhere to report its own failure.
void print_stderr(std::string_view text);

} // namespace qm
