#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "conversion_stats.h"
#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"
#include "primitive_sink.h"

namespace qm {

using EntityWriter = void (*)(const dxf::DxfEntity&, const Transform&, PrimitiveList&);

// One converted entity type: what the report calls it, the counter it adds to and its writer.
struct ConversionKind {
    dxf::EntityType type;
    std::string_view label; // the report's word: "Circles"
    std::uint32_t ConversionStats::*counter;
    EntityWriter write;
};

// Every converted type, in the order of the report.
extern const std::array<ConversionKind, 9> CONVERSION_KINDS;

// The report's label of every other type.
inline constexpr std::string_view UNSUPPORTED_LABEL = "Currently Unsupported";
// The report's line of terminals made, when they are asked for.
inline constexpr std::string_view TERMINALS_LABEL = "Terminals";

// What the command line changes in the dispatch.
struct DispatchSettings {
    Transform root = ROOT_TRANSFORM; // the drawing's placement in the element (a scale)
    // POINTs on this layer become terminals; empty: none do.
    std::string_view terminal_layer;
    const dxf::DxfDrawing* drawing = nullptr; // its layer names, for the terminal layer
};

// Prints the warning for an entity left out: its type and the reason, its handle when
// `with_handle` and it has one, then `place` (" in a block", say).
void warn_skipped(const dxf::DxfEntity& entity, std::string_view reason, bool with_handle,
                  std::string_view place = {});

// Routes one entity to the writer of its type, under the root transform, into the sink, and
// counts it; any other type is only counted as unsupported. An entity the writer refuses, or
// whose values are out of range, is left out with a warning and counted as unsupported.
// `list` is the writers' scratch, kept from entity to entity.
void dispatch_entity(const dxf::DxfEntity& entity, PrimitiveList& list, PrimitiveSink& sink,
                     ConversionStats& stats, const DispatchSettings& settings = {});

} // namespace qm
