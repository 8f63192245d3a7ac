#pragma once
// The one table of entity types a run knows: for each, what the report calls it, where it is
// counted, how it is drawn and whether the default run converts it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion_stats.h"
#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A writer of the default run: the entity under a transform, nothing inherited.
using EntityWriter = void (*)(const dxf::DxfEntity&, const Transform&, PrimitiveList&);

// The most primitives one entity's writer can make under the full conversion: the expansion
// bound is computed from it before anything is drawn, so it must never be below what the
// writer makes.
using PrimitiveEstimate = std::uint64_t (*)(const dxf::DxfEntity&);

struct ConversionKind {
    dxf::EntityType type;
    std::string_view dxf_name; // "CIRCLE"
    std::string_view label;    // the report's word: "Circles"
    Counter counter;
    // The default run's writer; none where the default run does not convert the type.
    EntityWriter write;
    // The full conversion's writer. None for INSERT, DIMENSION and ACAD_TABLE, which the walk
    // expands, and for ATTDEF, which the walk draws as it stands at the top level or in a block
    // (its row counts the ATTRIB texts of references too); any other entity of such a row is
    // counted as unsupported.
    DrawWriter draw;
    PrimitiveEstimate estimate;
};

inline bool converted_by_default_run(const ConversionKind& kind) {
    return kind.write != nullptr;
}

// Every type with a row, in the order of the report: the default run's nine first. Rows that
// share a counter share its report line, under the first row's label.
extern const std::array<ConversionKind, 20> CONVERSION_KINDS;

// The row of each type, by the type's number; none for the types without one.
inline constexpr size_t TYPE_COUNT = static_cast<size_t>(dxf::EntityType::Other) + 1;
extern const std::array<const ConversionKind*, TYPE_COUNT> KIND_OF_TYPE;

// Inline: the walk asks it for every entity.
inline const ConversionKind* kind_of(dxf::EntityType type) {
    return KIND_OF_TYPE[static_cast<size_t>(type)];
}

// The report's labels of the lines after the types'.
inline constexpr std::string_view HIDDEN_LABEL = "Hidden";
inline constexpr std::string_view UNSUPPORTED_LABEL = "Currently Unsupported";
inline constexpr std::string_view PRIMITIVES_LABEL = "Primitives";
inline constexpr std::string_view TERMINALS_LABEL = "Terminals";

} // namespace qm
