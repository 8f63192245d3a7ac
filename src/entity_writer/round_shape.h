#pragma once
// Circles, ellipses and arcs under a placement. The element's ellipse and arc are axis-parallel;
// a curve the placement turns or shears out of that form is drawn as a polygon through points
// on it.

#include <string_view>

#include "entity_writer/curve_points.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// Nothing for an empty arc or values that are not finite.
void add_placed_curve(PrimitiveList& list, const EllipticArc& arc, const Transform& t, Style style);

} // namespace qm
