#pragma once
// Polylines with widths, drawn as CAD draws them: each segment a filled band from its start
// width to its end width (an arc band for a bulge), neighbouring bands joined by mitring their
// edges at the shared vertex.

#include <span>

#include "dxf/entity.h"
#include "entity_writer/geometry.h"
#include "entity_writer/primitive.h"

namespace qm {

// A miter reaching further from its vertex than this many half widths is cut off (bevelled):
// a path turning almost back on itself would otherwise draw a long spike.
inline constexpr double MITER_LIMIT = 10;

// Per vertex the start and end width of its segment: the per-vertex widths where any is
// given, else the constant width for every segment; empty when the polyline has none.
std::vector<dxf::Point2> segment_widths(std::span<const dxf::Point2> vertex_widths,
                                        double constant_width, std::size_t vertex_count);

// Draws the polyline under the map: a segment with both widths 0 as a line in `style`, any
// other as a polygon filled in the style's colour with no outline. `widths` holds one pair
// per vertex. A closed polyline's last vertex starts the closing segment. Arcs stay within
// `tolerance` of their true curve, as every curve of the run does.
void add_wide_polyline(PrimitiveList& out, std::span<const dxf::Point2> vertices,
                       std::span<const double> bulges, std::span<const dxf::Point2> widths,
                       bool closed, const Affine2& m, double tolerance, Style style);

} // namespace qm
