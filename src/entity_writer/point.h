#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// The diameter, in element units, of the dot a POINT of $PDMODE 0 is drawn as: a pixel at the
// editor's 100 %, whatever the placement's scale.
inline constexpr double POINT_DOT_SIZE = 1;

// The figure $PDMODE gives every POINT, $PDSIZE big (5 % of the height of the drawing's
// extents for 0; a drawing without usable extents takes 1 unit), turned by its 50, at its
// world location under the context: a filled dot for mode 0, nothing for mode 1, the cross,
// x or tick as lines, the circle as a curve, the square as a closed polygon.
void draw_point(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
