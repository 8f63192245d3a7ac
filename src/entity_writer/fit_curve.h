#pragma once
// A smooth curve through given points, for SPLINEs that carry only fit points and LEADERs
// whose path is a spline: the natural cubic spline through the points, each coordinate a
// function of the distance along the chords (its second derivative zero at both ends).

#include <span>
#include <vector>

#include "dxf/entity.h"
#include "entity_writer/curve_points.h"
#include "entity_writer/geometry.h"

namespace qm {

// The most chords one span between two fit points is cut into, and the most one curve is cut
// into beyond one per span: a few bytes of fit points cannot ask for an endless polygon. Above
// them the tolerance is no longer met.
inline constexpr std::size_t MAX_SPAN_SEGMENTS = 1000;
inline constexpr std::size_t MAX_CURVE_SEGMENTS = 65536;

// Appends points of the curve through `fit` under the map, every fit point exactly where the
// map puts it, the chords between them within about `tolerance` of the curve measured after
// the map. Repeated neighbouring points count once; a closed curve runs on from the last point
// back to the first, which is then appended again. Non-finite points append nothing.
void append_fit_curve_points(std::vector<Vec2>& out, std::span<const dxf::Point2> fit, bool closed,
                             const Affine2& m = IDENTITY, double tolerance = CURVE_TOLERANCE);

} // namespace qm
