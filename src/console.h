#pragma once

#include <string_view>

namespace qm {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the run
// opens takes a standard stream's number. A standard output found closed stays a failure:
// print_stdout then stops the run as it would on a failed write.
void reopen_closed_standard_streams();

// Writes to standard output; a failed write (closed pipe, full device) is a fatal stop.
void print_stdout(std::string_view text);
// Best effort: standard error has nowhere to report its own failure.
void print_stderr(std::string_view text);

// From here on print_stdout and print_stderr only collect, until release_console writes what
// each stream was given in one piece, so that runs started side by side on a shared pipe or
// file do not mix their lines. A fatal stop from here on writes what was collected first, as
// release_console does, then its own lines.
void hold_console();
// Writes what was collected, standard error's piece first, and stops collecting. When both
// streams are the same file the two pieces go out as one write. A failed standard output
// write is a fatal stop.
void release_console();

} // namespace qm
