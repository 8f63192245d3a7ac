#pragma once
// What the full conversion needs before anything is drawn: each reference's block, the
// references that close a cycle, the blocks that are paper layouts, and the number of
// primitives the whole expansion makes.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "diagnostic.h"
#include "dxf/entity.h"
#include "entity_writer/drawing_tables.h"

namespace qm {

inline constexpr std::uint64_t DEFAULT_MAX_PRIMITIVES = 10'000'000;
// The most lines one pattern hatch draws; a pattern that needs more is filled.
inline constexpr std::uint64_t MAX_PATTERN_LINES = 20'000;

struct FullPlan {
    DrawingTables tables;
    // Per block, then for the top level last: the target of each reference (INSERT,
    // DIMENSION or ACAD_TABLE) and MULTILEADER in entity order; NO_BLOCK for one whose block is
    // missing or that closes a cycle, and for a MULTILEADER that shows no block.
    std::vector<std::vector<std::uint32_t>> targets;
    // Per block: the block of a paper layout, which a reference does not draw; CAD's model
    // view shows model space only.
    std::vector<bool> paper_layout;
    std::uint64_t primitive_bound = 0; // saturated at UINT64_MAX
    // The most lines each pattern hatch may draw: what the limit leaves over the estimate,
    // shared among the pattern hatches the expansion draws, and at most MAX_PATTERN_LINES.
    std::uint64_t pattern_lines = 0;
    std::vector<Diagnostic> warnings; // cycles cut and blocks missing
    // The larger side of what the expansion draws, in drawing units, roughly (drawn_extent.h);
    // 0 when nothing is drawn, infinite when a coordinate is.
    double drawn_side = 0;
};

inline constexpr std::uint32_t NO_BLOCK = UINT32_MAX;

// The plan, or the reason the drawing is refused (its expansion exceeds the limit).
std::variant<FullPlan, std::string> plan_full_conversion(const dxf::DxfDrawing& drawing,
                                                         std::uint64_t max_primitives);

// An entity that draws a block: INSERT, DIMENSION or ACAD_TABLE.
inline bool is_reference(dxf::EntityType type) {
    return type == dxf::EntityType::Insert || type == dxf::EntityType::Dimension ||
           type == dxf::EntityType::AcadTable;
}

// An entity whose reference ordinal the plan keeps: a reference, or a MULTILEADER, which
// draws its own lines and may also show a block.
inline bool may_draw_block(dxf::EntityType type) {
    return is_reference(type) || type == dxf::EntityType::Multileader;
}

// In the active paper layout (group 67 = 1). It counts only where the entity stands in the
// ENTITIES section: a block's content is drawn wherever its reference stands.
inline bool in_paper_space(const dxf::CommonFields& common) {
    return common.space == 1;
}

// Marked invisible (group 60).
inline bool invisible(const dxf::DxfDrawing& drawing, const dxf::CommonFields& common) {
    return common.extras != 0 && drawing.extras_of(common).invisible != 0;
}

} // namespace qm
