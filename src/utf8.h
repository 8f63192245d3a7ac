#pragma once

#include <cstddef>
#include <string_view>

namespace qm {

// How far a stretch of bytes is UTF-8.
struct Utf8Scan {
    bool valid = true;   // no malformed sequence seen
    size_t complete = 0; // length of the prefix made of whole characters
};

// Checks the bytes as a stretch of UTF-8 that may end inside a character: the bytes of a
// character cut off by the end are left out of `complete`, for the caller to judge.
Utf8Scan scan_utf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The code point starting at text[i] and its length in bytes; a malformed or cut-off sequence
// is its first byte alone, read as U+FFFD.
char32_t next_code_point(std::string_view text, size_t i, size_t& length);

} // namespace qm
