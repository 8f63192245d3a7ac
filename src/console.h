#pragma once

#include <string_view>

namespace qm {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the run
// opens takes a standard stream's number. A standard output found closed stays a failure:
// print_stdout then stops the run as it would on a failed write.
void reopen_closed_standard_streams();

// Writes to standard output at once; a failed write (closed pipe, full device) is a fatal stop.
void print_stdout(std::string_view text);
// Best effort: standard error has nowhere to report its own failure.
void print_stderr(std::string_view text);
// While muted, print_stderr drops what it is given: for a pass over the drawing that only
// measures it and would repeat the warnings of the pass that writes.
void mute_stderr(bool muted);

} // namespace qm
