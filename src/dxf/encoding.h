#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dxf/arena.h"

namespace qm::dxf {

struct ConverterCache; // the code-page converters opened for one drawing

// What decides how the drawing's strings are decoded: the header's release and code page.
struct TextDecoding {
    std::string acadver;         // $ACADVER, empty when absent
    std::string codepage;        // $DWGCODEPAGE, empty when absent
    bool unicode_source = false; // UTF-8 by its byte-order mark, or UTF-16 made UTF-8
    // Opened on first use and kept for the drawing: opening a converter per string would cost
    // more than the conversions themselves.
    mutable std::shared_ptr<ConverterCache> converters;
};

// Decodes a string the writers use into valid UTF-8, stored in the arena. In a file marked as
// Unicode the bytes are UTF-8; else before release 2007 they are in the header's code page
// (1252 when none is named), from 2007 on UTF-8; with neither named, UTF-8 when the bytes are
// valid UTF-8, else 1252. "\U+XXXX" and "\M+nXXXX" escapes become their characters; bytes that
// cannot be decoded become U+FFFD.
std::string_view decode_string(std::string_view raw, const TextDecoding& decoding, Arena& arena);

// UTF-16 text (after its byte-order mark) as UTF-8. An unpaired surrogate, or a last byte
// without its partner, becomes U+FFFD.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian);

} // namespace qm::dxf
