#pragma once

#include <string>
#include <string_view>

#include "dxf/arena.h"

namespace qm::dxf {

// What decides how the drawing's strings are decoded: the header's release and code page.
struct TextDecoding {
    std::string acadver;         // $ACADVER, empty when absent
    std::string codepage;        // $DWGCODEPAGE, empty when absent
    bool unicode_source = false; // the file was UTF-16 and is already UTF-8
};

// Decodes a string the writers use into valid UTF-8, stored in the arena.
std::string_view decode_string(std::string_view raw, const TextDecoding& decoding, Arena& arena);

} // namespace qm::dxf
