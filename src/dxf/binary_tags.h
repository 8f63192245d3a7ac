#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "dxf/tag.h"

namespace qm::dxf {

inline constexpr std::string_view BINARY_SENTINEL{"AutoCAD Binary DXF\r\n\x1A\0", 22};

// Tags of a binary DXF held in memory, sentinel included. Values keep their exact binary
// sizes; strings and chunks view the buffer. Positions are byte offsets of the group codes.
struct BinaryTagSource {
    std::string_view data;
    size_t pos = 0;
    bool wide_codes = false; // every code is two bytes, not one with an escape
    std::optional<Error> error;

    // `bytes` must begin with BINARY_SENTINEL. A file whose first group cannot be told
    // apart sets `error` at once.
    explicit BinaryTagSource(std::string_view bytes);

    // The next tag; false at the end of input or on an error (then `error` is set).
    bool next(Tag& tag);
};

// "nan", "inf" or "-inf": how a refused binary double is named in a message.
std::string_view non_finite_name(double value);

} // namespace qm::dxf
