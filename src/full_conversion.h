#pragma once
// The full conversion: every entity CAD would show, block references expanded under their
// transforms, properties inherited through them, hidden layers left out. The primitives go
// through the same sink as those of the plain run.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/drawing_tables.h"
#include "entity_writer/primitive.h"
#include "primitive_sink.h"

namespace qm {

// The report's counters: entities of the ENTITIES section by type, each counted once where it
// stands (an INSERT is one Insert however much its block draws; what a block holds shows in
// the primitives), and the primitives written, block contents included.
struct FullStats {
    std::uint32_t circles = 0;
    std::uint32_t lines = 0;
    std::uint32_t arcs = 0;
    std::uint32_t splines = 0;
    std::uint32_t texts = 0;
    std::uint32_t ellipses = 0;
    std::uint32_t polylines = 0;
    std::uint32_t lw_polylines = 0;
    std::uint32_t solids = 0;
    std::uint32_t inserts = 0;
    std::uint32_t mtexts = 0;
    std::uint32_t hatches = 0;
    std::uint32_t dimensions = 0;
    std::uint32_t leaders = 0;
    std::uint32_t attributes = 0; // ATTRIB texts drawn for the top level's references
    std::uint32_t traces = 0;
    std::uint32_t faces_3d = 0;
    std::uint32_t points = 0;
    std::uint32_t hidden = 0; // on a layer that is off or frozen, on Defpoints, or invisible
    std::uint32_t unsupported = 0;
    std::uint64_t primitives = 0;
    std::uint32_t terminals = 0; // every terminal made, those in block references included
};

// The most primitives one entity's writer can make: the expansion bound is computed from it
// before anything is drawn, so it must never be below what the writer makes.
using PrimitiveEstimate = std::uint64_t (*)(const dxf::DxfEntity&);

// One type of the full conversion. A row without a writer is not drawn by one: INSERT and
// DIMENSION are expanded by the walk, the ATTDEF row counts the ATTRIB texts of references,
// and any other entity of such a row is counted as unsupported.
struct FullKind {
    dxf::EntityType type;
    std::string_view label; // the report's word
    std::uint32_t FullStats::*counter;
    DrawWriter draw;
    PrimitiveEstimate estimate;
};

// Every type, in the order of the report: the plain run's nine first.
extern const std::array<FullKind, 18> FULL_KINDS;

inline constexpr std::string_view HIDDEN_LABEL = "Hidden";
inline constexpr std::string_view PRIMITIVES_LABEL = "Primitives";
inline constexpr std::uint64_t DEFAULT_MAX_PRIMITIVES = 10'000'000;

// What the walk needs, found before anything is drawn: each reference's block, the references
// that close a cycle, and the number of primitives the whole expansion makes.
struct FullPlan {
    DrawingTables tables;
    // Per block, then for the top level last: the target of each reference (INSERT or
    // DIMENSION) in entity order; NO_BLOCK for one whose block is missing or that closes a cycle.
    std::vector<std::vector<std::uint32_t>> targets;
    std::uint64_t primitive_bound = 0; // saturated at UINT64_MAX
    std::vector<std::string> warnings; // one line each, without "Warning: " and newline
};

inline constexpr std::uint32_t NO_BLOCK = UINT32_MAX;

// The plan, or the reason the drawing is refused (its expansion exceeds the limit).
std::variant<FullPlan, std::string> plan_full_conversion(const dxf::DxfDrawing& drawing,
                                                         std::uint64_t max_primitives);

// Draws the drawing by the plan into the sink. `list` is the writers' scratch.
void run_full_conversion(const dxf::DxfDrawing& drawing, const FullPlan& plan,
                         const DrawOptions& options, PrimitiveList& list, PrimitiveSink& sink,
                         FullStats& stats);

} // namespace qm
