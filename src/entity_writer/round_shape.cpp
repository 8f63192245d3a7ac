/*
 * Places an elliptic arc and emits it as an ellipse, an arc or a polygon, whichever shape
 * place_curve reports.
 */
#include "entity_writer/round_shape.h"

#include "entity_writer/conventions.h"
#include "entity_writer/polygon.h"

namespace qm {

void add_placed_curve(PrimitiveList& list, const EllipticArc& arc, const Transform& t,
                      Style style) {
    PlacedCurve placed = place_curve(arc, t.placement);
    if (placed.shape == CurveShape::Nothing) return;
    // These points are already placed, so they only need the flip; a whole curve closes its
    // polygon, a partial one stays open.
    if (placed.shape == CurveShape::Points)
        return add_plane_polygon(list, placed.points, is_whole(arc), style);
    // Half axes of 3 and 2 give a box 6 wide and 4 high.
    const AxisEllipse& e = placed.ellipse;
    const PrimitiveKind kind =
        placed.shape == CurveShape::Ellipse ? PrimitiveKind::Ellipse : PrimitiveKind::Arc;
    // The box's top-left corner in element coordinates.
    Primitive& p = add_curve_box(list, kind, e.centre.x - e.half_x, flip(e.centre.y) - e.half_y,
                                 e.half_x + e.half_x, e.half_y + e.half_y, style);
    p.start = e.start;
    p.angle = e.sweep;
}

} // namespace qm
