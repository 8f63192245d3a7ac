#include "entity_writer/curve_points.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

// Two angles this close (1e-6 rad) count as equal: 2π written with six decimals is a whole
// ellipse, not a sliver of one.
constexpr double SAME_ANGLE_DEGREES = 1e-6 * DEGREES_PER_RADIAN;
// Rounding in sums of angles of a few turns stays near 1e-13 degrees; a span written as a
// hair short of a turn (359.99999427 degrees) is far above this.
constexpr double TURN_ROUNDING_DEGREES = 1e-9;
// Off-diagonal share below which an ellipse's axes count as lying along X and Y; rounding
// leaves about 1e-16 on a rotated circle.
constexpr double AXIS_ALIGNED_SHARE = 1e-12;

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finite(const EllipticArc& arc) {
    return finite(arc.centre) && finite(arc.u) && finite(arc.v) && std::isfinite(arc.start) &&
           std::isfinite(arc.span);
}

// The counter-clockwise span from one parameter to another `raw` degrees on, for ellipses:
// their parameters are radians, often written rounded, so near-equal ones are a whole turn.
double span_of(double raw) {
    if (!std::isfinite(raw)) return std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(raw) < SAME_ANGLE_DEGREES) return 360;
    double r = std::fmod(raw, 360.0);
    if (r < 0) r += 360;
    if (r < SAME_ANGLE_DEGREES || r > 360 - SAME_ANGLE_DEGREES) return 360;
    return r;
}

// An arc's angles are degrees as written: (end - start) mod 360, counter-clockwise, however
// close to a turn. Only rounding (an end a turn past its start, 360 less an angle) can land
// within TURN_ROUNDING_DEGREES of a whole turn, and such a span is the whole circle.
double arc_span_of(double raw, bool equal_is_whole) {
    if (!std::isfinite(raw)) return std::numeric_limits<double>::quiet_NaN();
    if (raw == 0) return equal_is_whole ? 360 : 0;
    double r = std::fmod(raw, 360.0);
    if (r < 0) r += 360;
    if (r < TURN_ROUNDING_DEGREES || r > 360 - TURN_ROUNDING_DEGREES) return 360;
    return r;
}

double in_one_turn(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    // A tiny negative angle plus 360 rounds to 360; -0 becomes 0.
    return r >= 360 || r == 0 ? 0.0 : r;
}

// The direction's angle in degrees, exact along the axes.
double angle_of(double x, double y) {
    if (y == 0) return x < 0 ? 180 : 0;
    if (x == 0) return y < 0 ? 270 : 90;
    return std::atan2(y, x) * DEGREES_PER_RADIAN;
}

Vec2 point_at(const EllipticArc& arc, double degrees) {
    const double t = degrees * RADIANS_PER_DEGREE;
    const double c = std::cos(t);
    const double s = std::sin(t);
    return {arc.centre.x + c * arc.u.x + s * arc.v.x, arc.centre.y + c * arc.u.y + s * arc.v.y};
}

// Points i = first … last of the arc cut into n equal parameter steps.
void append_steps(std::vector<Vec2>& out, const EllipticArc& arc, std::size_t n, std::size_t first,
                  std::size_t last) {
    const double count = static_cast<double>(n);
    for (std::size_t i = first; i <= last; ++i)
        out.push_back(point_at(arc, arc.start + arc.span * (static_cast<double>(i) / count)));
}

} // namespace

bool is_whole(const EllipticArc& arc) {
    return std::fabs(arc.span) >= 360;
}

EllipticArc transformed(const Affine2& m, const EllipticArc& arc) {
    return {apply(m, arc.centre), apply_linear(m, arc.u), apply_linear(m, arc.v), arc.start,
            arc.span};
}

EllipticArc circle_arc(Vec2 centre, double radius, double start_degrees, double end_degrees,
                       bool equal_is_whole) {
    return {centre,
            {radius, 0},
            {0, radius},
            start_degrees,
            arc_span_of(end_degrees - start_degrees, equal_is_whole)};
}

EllipticArc ellipse_arc(Vec3 centre, Vec3 major, double ratio, double start_parameter,
                        double end_parameter, Vec3 extrusion) {
    const Vec3 n = normalized_extrusion(extrusion);
    const Vec3 minor = cross(n, major);
    const double start = start_parameter * DEGREES_PER_RADIAN;
    return {{centre.x, centre.y},
            {major.x, major.y},
            {ratio * minor.x, ratio * minor.y},
            start,
            span_of((end_parameter - start_parameter) * DEGREES_PER_RADIAN)};
}

std::optional<BulgeArc> bulge_arc(Vec2 p1, Vec2 p2, double bulge) {
    if (bulge == 0 || !std::isfinite(bulge)) return std::nullopt;
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double chord = std::hypot(dx, dy);
    if (!(chord > 0) || !std::isfinite(chord)) return std::nullopt;
    // c (1 + b²) / (4 |b|) and (1 - b²) / (4 b), written so that b² cannot overflow.
    const double b = std::fabs(bulge);
    const double radius = chord / 4 * (b + 1 / b);
    const double k = (1 / bulge - bulge) / 4;
    const Vec2 centre{p1.x / 2 + p2.x / 2 - k * dy, p1.y / 2 + p2.y / 2 + k * dx};
    if (!std::isfinite(radius) || !finite(centre)) return std::nullopt;
    return BulgeArc{centre, radius, angle_of(p1.x - centre.x, p1.y - centre.y),
                    4 * std::atan(bulge) * DEGREES_PER_RADIAN};
}

EllipticArc elliptic_arc(const BulgeArc& arc) {
    return {arc.centre, {arc.radius, 0}, {0, arc.radius}, arc.from_angle, arc.sweep};
}

std::size_t arc_segment_count(const EllipticArc& arc, double tolerance) {
    const double span = std::fmin(std::fabs(arc.span), 360.0) * RADIANS_PER_DEGREE;
    if (!(tolerance > 0) || !std::isfinite(span)) return MAX_ARC_SEGMENTS;
    // The curve is the image of the unit circle under [u v]: a chord of the circle that stays
    // within 1 - cos(δ/2) of it stays, mapped, within the largest stretch times that.
    const double stretch = max_stretch({arc.u.x, arc.u.y, arc.v.x, arc.v.y, 0, 0});
    if (!std::isfinite(stretch)) return MAX_ARC_SEGMENTS;
    double step = MAX_STEP_DEGREES * RADIANS_PER_DEGREE;
    // The margin keeps a step that lands exactly on the bound from exceeding it by rounding.
    const double share = tolerance * (1 - 1e-6) / (2 * stretch);
    if (share < 1) step = std::fmin(step, 4 * std::asin(std::sqrt(share)));
    const double n = std::ceil(span / step);
    if (!(n <= static_cast<double>(MAX_ARC_SEGMENTS))) return MAX_ARC_SEGMENTS;
    return n < 1 ? 1 : static_cast<std::size_t>(n);
}

void append_arc_points(std::vector<Vec2>& out, const EllipticArc& arc, double tolerance) {
    if (!finite(arc) || arc.span == 0) return;
    const std::size_t n = arc_segment_count(arc, tolerance);
    if (!is_whole(arc)) return append_steps(out, arc, n, 0, n);
    EllipticArc once = arc;
    once.span = std::copysign(360.0, arc.span);
    append_steps(out, once, n, 0, n - 1);
}

bool append_polyline_points(std::vector<Vec2>& out, std::span<const BulgeVertex> vertices,
                            bool closed, const Affine2& m, double tolerance,
                            std::size_t max_points) {
    if (vertices.empty()) return true;
    const std::size_t count = vertices.size();
    const std::size_t segments = closed ? count : count - 1;
    if (max_points != SIZE_MAX) {
        // Counted before any is made: a huge bulge on every vertex must not fill the memory.
        std::size_t total = count;
        for (std::size_t i = 0; i < segments && total <= max_points; ++i)
            if (const auto arc = bulge_arc(vertices[i].point, vertices[(i + 1) % count].point,
                                           vertices[i].bulge))
                total += arc_segment_count(transformed(m, elliptic_arc(*arc)), tolerance) - 1;
        if (total > max_points) return false;
    }
    out.push_back(apply(m, vertices[0].point));
    for (std::size_t i = 0; i < segments; ++i) {
        const BulgeVertex& from = vertices[i];
        const Vec2 to = vertices[(i + 1) % count].point;
        if (const auto arc = bulge_arc(from.point, to, from.bulge)) {
            const EllipticArc placed = transformed(m, elliptic_arc(*arc));
            const std::size_t n = arc_segment_count(placed, tolerance);
            if (n > 1) append_steps(out, placed, n, 1, n - 1);
        }
        if (!closed || i + 1 < segments) out.push_back(apply(m, to));
    }
    return true;
}

std::optional<AxisEllipse> axis_aligned(const EllipticArc& arc) {
    if (!finite(arc)) return std::nullopt;
    const Vec2 u = arc.u;
    const Vec2 v = arc.v;
    const double xx = u.x * u.x + v.x * v.x;
    const double yy = u.y * u.y + v.y * v.y;
    const double xy = u.x * u.y + v.x * v.y;
    if (!std::isfinite(xx) || !std::isfinite(yy) || !(xx > 0) || !(yy > 0)) return std::nullopt;
    if (std::fabs(xy) > AXIS_ALIGNED_SHARE * (xx + yy)) return std::nullopt;

    AxisEllipse e;
    e.centre = arc.centre;
    e.half_x = std::sqrt(xx);
    e.half_y = std::sqrt(yy);
    if (is_whole(arc)) return e;
    // Scaled to the unit circle, [u v] is a rotation (parameter and angle turn together) or a
    // reflection (they turn against each other).
    const double turn = u.x * v.y - u.y * v.x > 0 ? 1 : -1;
    double start = angle_of(u.x / e.half_x, u.y / e.half_y) + turn * arc.start;
    double sweep = turn * arc.span;
    if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
        e.reversed = true;
    }
    e.start = in_one_turn(start);
    e.sweep = sweep;
    return e;
}

PlacedCurve place_curve(const EllipticArc& arc, const Affine2& m, double tolerance) {
    PlacedCurve placed;
    if (!is_finite(m) || !finite(arc) || arc.span == 0) return placed;
    const EllipticArc image = transformed(m, arc);
    if (const auto e = axis_aligned(image)) {
        placed.shape = is_whole(image) ? CurveShape::Ellipse : CurveShape::Arc;
        placed.ellipse = *e;
        return placed;
    }
    append_arc_points(placed.points, image, tolerance);
    if (!placed.points.empty()) placed.shape = CurveShape::Points;
    return placed;
}

} // namespace qm
