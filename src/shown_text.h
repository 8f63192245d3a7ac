#pragma once

#include <string>
#include <string_view>

namespace qm {

// What becomes of the bytes above 0x7F of a text that is not UTF-8.
enum class NonUtf8Bytes { Kept, Escaped };

// Text as a one-line message shows it: control bytes as \xNN, so that the line stays one
// readable line. Paths are shown with the bytes of a path that is not UTF-8 escaped too; a
// command-line argument keeps them.
std::string shown_text(std::string_view text, NonUtf8Bytes non_utf8 = NonUtf8Bytes::Escaped);

} // namespace qm
