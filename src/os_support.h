#pragma once

#include <cstddef>
#include <string>
#include <sys/uio.h>

namespace qm {

// The operating system's text for an errno value, with its number: "No such file or directory
// (os error 2)".
std::string os_error_text(int error_number);
// The same with the error's kind: "No such file or directory (os error 2, kind: not found)".
std::string os_error_detail(int error_number);

// Fills the buffer from the operating system's cryptographic random source; returns 0 or the
// errno of the failure.
int random_bytes(void* buffer, size_t size);

// Writes the parts in order with as few writes as the descriptor takes, retrying short ones;
// returns 0 or the errno. The parts are used up on the way. Allocates nothing, so a stop can
// use it when memory has run out.
int write_parts(int fd, iovec* parts, int count);

} // namespace qm
