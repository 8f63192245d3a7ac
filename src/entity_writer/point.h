#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// The length, in element units, of the thin line a POINT of $PDMODE 0 is drawn as: the editor
// draws it as one pixel at any zoom, as CAD draws such a point, whatever the placement's scale.
// A line of length 0 is not drawn at all.
inline constexpr double POINT_DOT_LENGTH = 0.01;

// The height $PDSIZE 0 takes 5 % of, and a negative one that percentage of: the header's
// extents where they are usable, else how far the top level's entities reach (a block
// reference by its insertion point), else 1 unit.
double point_reference_height(const dxf::DxfDrawing& drawing);

// The figure $PDMODE gives every POINT, $PDSIZE big (a positive one in drawing units, else
// relative to point_reference_height), turned by its 50, at its
// world location under the context: a one-pixel dot for mode 0, nothing for mode 1, the cross,
// x or tick as lines, the circle as a curve, the square as a closed polygon.
void draw_point(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
