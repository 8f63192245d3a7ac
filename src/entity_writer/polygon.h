#pragma once
// The open "polygon" primitive shared by the polyline and spline writers.

#include <span>
#include <string_view>
#include <vector>

#include "dxf/entity.h"
#include "entity_writer/curve_points.h"
#include "entity_writer/geometry.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An open polygon through the vertices, in order.
void add_open_polygon(PrimitiveList& out, std::span<const dxf::Point2> vertices, const Transform& t,
                      Style style);

// A polygon through points already placed on the drawing plane (Y up), flipped into the
// element. Fewer than two points make nothing: the editor drops such a polygon.
void add_plane_polygon(PrimitiveList& out, std::span<const Vec2> points, bool closed, Style style);

// A polyline's vertices with their bulges, one per vertex; a vertex past the last bulge has none.
std::vector<BulgeVertex> bulge_vertices(std::span<const dxf::Point2> vertices,
                                        std::span<const double> bulges);

// One polygon through a polyline's vertices under the transform, each non-zero bulge (one per
// vertex, or none) drawn as points on its arc; a closed polyline's last bulge bends its
// closing segment.
void add_bulged_polyline(PrimitiveList& out, std::span<const dxf::Point2> vertices,
                         std::span<const double> bulges, bool closed, const Transform& t,
                         Style style);

} // namespace qm
