#include "entity_writer/round_shape.h"

#include <cmath>

namespace qm {

namespace {

constexpr double PI = 3.14159265358979323846;
// Points on a whole turn of a curve drawn as a polygon.
constexpr int TURN_SAMPLES = 64;

void add_samples(PrimitiveList& list, const RoundShape& shape, const Transform& t, double from,
                 double to, int segments) {
    for (int i = 0; i <= segments; ++i) {
        double a = from + (to - from) * i / segments;
        double c = std::cos(a), s = std::sin(a);
        dxf::Point2 p{shape.centre.x + c * shape.u.x + s * shape.v.x,
                      shape.centre.y + c * shape.u.y + s * shape.v.y};
        list.points.push_back(apply(t, p));
    }
}

} // namespace

double within_turn(double degrees) {
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

void add_round_shape(PrimitiveList& list, const RoundShape& shape, const Transform& t,
                     std::string_view style) {
    // The image's axes, as columns of the transform's linear part times (u v).
    double a = t.xx * shape.u.x + t.xy * shape.u.y, b = t.xx * shape.v.x + t.xy * shape.v.y;
    double c = t.yx * shape.u.x + t.yy * shape.u.y, d = t.yx * shape.v.x + t.yy * shape.v.y;
    // Axis-parallel exactly when the rows are orthogonal; their lengths are the half extents.
    if (a * c + b * d == 0) {
        dxf::Point2 centre = apply(t, shape.centre);
        double half_width = std::hypot(a, b), half_height = std::hypot(c, d);
        Primitive& p = list.items.emplace_back();
        p.kind = PrimitiveKind::Ellipse;
        p.x = centre.x - half_width;
        p.y = centre.y - half_height;
        p.width = half_width + half_width;
        p.height = half_height + half_height;
        p.style = style;
        return;
    }
    begin_polygon(list, true, style);
    // The last sample would repeat the first: a closed polygon joins them.
    add_samples(list, shape, t, 0, 2 * PI * (TURN_SAMPLES - 1) / TURN_SAMPLES, TURN_SAMPLES - 1);
    end_polygon(list);
}

void add_circular_arc(PrimitiveList& list, dxf::Point2 centre, double radius, double start,
                      double sweep, const Transform& t, std::string_view style) {
    if (keeps_shape(t)) {
        dxf::Point2 c = apply(t, centre);
        double r = radius * length_scale(t);
        double turn = turn_degrees(t);
        // A mirror runs the arc the other way round: it starts where it ended.
        double first = mirrors(t) ? turn - (start + sweep) : start + turn;
        Primitive& p = list.items.emplace_back();
        p.kind = PrimitiveKind::Arc;
        p.x = c.x - r;
        p.y = c.y - r;
        p.width = r + r;
        p.height = r + r;
        p.start = within_turn(first);
        p.angle = sweep;
        p.style = style;
        return;
    }
    begin_polygon(list, false, style);
    // Checked as a double: a NaN or huge sweep has no integer.
    double wanted = std::ceil(TURN_SAMPLES * sweep / 360);
    int segments = !(wanted >= 1)          ? 1
                   : wanted < TURN_SAMPLES ? static_cast<int>(wanted)
                                           : TURN_SAMPLES;
    RoundShape shape{centre, {radius, 0}, {0, radius}};
    add_samples(list, shape, t, start * PI / 180, (start + sweep) * PI / 180, segments);
    end_polygon(list);
}

} // namespace qm
