#pragma once

#include <cstdint>

namespace qm {

// One counter per converted type plus one for every other type, in report order.
struct ConversionStats {
    std::uint32_t circles = 0;
    std::uint32_t lines = 0;
    std::uint32_t arcs = 0;
    std::uint32_t splines = 0;
    std::uint32_t texts = 0;
    std::uint32_t ellipses = 0;
    std::uint32_t polylines = 0;
    std::uint32_t lw_polylines = 0;
    std::uint32_t solids = 0;
    std::uint32_t unsupported = 0;
    std::uint32_t terminals = 0; // POINTs made terminals, reported only when asked for
};

} // namespace qm
