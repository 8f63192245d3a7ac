#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qm {

// The run's counters, in report order: entities of the ENTITIES section by type, each counted
// once where it stands (an INSERT is one Insert however much its block draws), then the
// entities left out, and the primitives and terminals made, block contents included.
enum class Counter : std::uint8_t {
    Circles,
    Lines,
    Arcs,
    Splines,
    Texts,
    Ellipses,
    Polylines,
    LwPolylines,
    Solids,
    Inserts,
    Mtexts,
    Hatches,
    Dimensions,
    Leaders,
    Attributes, // ATTRIB texts drawn for the top level's references
    Traces,
    Faces3d,
    Points,
    Tables,
    Hidden, // on a layer that is off or frozen, on Defpoints, invisible, or in paper space
    Unsupported,
    Primitives,
    Terminals,
};
inline constexpr std::size_t COUNTER_COUNT = static_cast<std::size_t>(Counter::Terminals) + 1;

struct ConversionStats {
    std::array<std::uint64_t, COUNTER_COUNT> counts{};

    std::uint64_t& operator[](Counter c) { return counts[static_cast<std::size_t>(c)]; }
    std::uint64_t operator[](Counter c) const { return counts[static_cast<std::size_t>(c)]; }
};

} // namespace qm
