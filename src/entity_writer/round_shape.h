#pragma once
// Circles, ellipses and arcs under a transform that is not the plain flip. The element's
// ellipse and arc are axis-parallel; a shape the transform turns or shears out of that form is
// drawn as a polygon through points of the curve.

#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// The drawing's ellipse centre + cos(t)·u + sin(t)·v.
struct RoundShape {
    dxf::Point2 centre;
    dxf::Point2 u;
    dxf::Point2 v;
};

// The whole shape: an "ellipse" when its image is axis-parallel, else a closed polygon.
void add_round_shape(PrimitiveList& list, const RoundShape& shape, const Transform& t,
                     std::string_view style);

// The circular arc from `start` through `sweep` degrees, counter-clockwise: an "arc" when the
// transform keeps circles, else an open polygon.
void add_circular_arc(PrimitiveList& list, dxf::Point2 centre, double radius, double start,
                      double sweep, const Transform& t, std::string_view style);

// An angle in degrees brought within [0, 360).
double within_turn(double degrees);

} // namespace qm
