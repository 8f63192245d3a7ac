#pragma once
// A cheap box of what the full conversion draws, in drawing units: from the entities' defining
// points (a curve by its extremes, worked out, not sampled; a text by its insertion point), a
// block reference by its block's box placed as the reference places it. Nothing is drawn: the
// box only sizes the tolerance of curves huge against the drawing, where a rough size is
// enough.

#include <cstdint>
#include <limits>
#include <vector>

#include "dxf/entity.h"

namespace qm {

struct Extent {
    double min_x = std::numeric_limits<double>::infinity();
    double min_y = std::numeric_limits<double>::infinity();
    double max_x = -std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();

    bool empty() const { return !(min_x <= max_x && min_y <= max_y); }
    void include(double x, double y);
    void include(const Extent& other);
    // The larger of the two sides; 0 when empty.
    double larger_side() const;
};

// Widens `extent` by what one entity that is not a block reference reaches, in the
// coordinates of the space holding it (its own object coordinate system mapped there).
void include_entity(Extent& extent, const dxf::DxfDrawing& drawing, const dxf::DxfEntity& entity);

// Widens `outer` by the block's `inner` box as the reference (INSERT, DIMENSION or ACAD_TABLE)
// places it, every array copy included.
void include_reference(Extent& outer, const Extent& inner, const dxf::DxfDrawing& drawing,
                       const dxf::DxfBlock& block, const dxf::DxfEntity& reference);

} // namespace qm
