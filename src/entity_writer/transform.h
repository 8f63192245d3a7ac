#pragma once
// Where a drawing point lands in the element: an affine map of the plane. The root transform
// is the axis flip; block references and object coordinate systems compose further ones onto
// it.

#include <cmath>

#include "dxf/entity.h"
#include "entity_writer/conventions.h"

namespace qm {

// Element x = xx·X + xy·Y + dx and element y = yx·X + yy·Y + dy, for a drawing point (X, Y).
struct Transform {
    double xx = 1, xy = 0, dx = 0;
    double yx = 0, yy = -1, dy = 0;
    // Exactly the axis flip. The writers then take the flip's own arithmetic (the sign bit of
    // Y inverted, no product, no sum), whose digits the general formula could change: 0·Y + 0
    // turns a -0 into 0.
    bool plain_flip = true;
};

inline constexpr Transform ROOT_TRANSFORM{};

// The map with these coefficients; the plain flip when they are exactly its own.
inline Transform make_transform(double xx, double xy, double dx, double yx, double yy, double dy) {
    Transform t{xx, xy, dx, yx, yy, dy, false};
    t.plain_flip = xx == 1 && xy == 0 && dx == 0 && yx == 0 && yy == -1 && dy == 0 &&
                   !std::signbit(xy) && !std::signbit(dx) && !std::signbit(yx) && !std::signbit(dy);
    return t;
}

// A drawing-space map given in drawing coordinates (a block reference's placement) put under
// `outer`: first `inner`, then `outer`.
inline Transform compose(const Transform& outer, double xx, double xy, double dx, double yx,
                         double yy, double dy) {
    return make_transform(outer.xx * xx + outer.xy * yx, outer.xx * xy + outer.xy * yy,
                          outer.xx * dx + outer.xy * dy + outer.dx, outer.yx * xx + outer.yy * yx,
                          outer.yx * xy + outer.yy * yy, outer.yx * dx + outer.yy * dy + outer.dy);
}

inline dxf::Point2 apply(const Transform& t, dxf::Point2 p) {
    if (t.plain_flip) return {p.x, flip(p.y)};
    return {t.xx * p.x + t.xy * p.y + t.dx, t.yx * p.x + t.yy * p.y + t.dy};
}

// The factor by which the map scales areas, square-rooted: the scale of lengths for a map that
// keeps shapes.
inline double length_scale(const Transform& t) {
    return std::sqrt(std::fabs(t.xx * t.yy - t.xy * t.yx));
}

// The angle, in degrees counter-clockwise as the drawing counts them, by which the map turns
// the drawing's X axis. The flip turns it by none.
inline double turn_degrees(const Transform& t) {
    constexpr double DEGREES_PER_RADIAN = 57.295779513082320876798;
    return std::atan2(-t.yx, t.xx) * DEGREES_PER_RADIAN;
}

// True when the map mirrors the drawing beyond the flip, which every element has.
inline bool mirrors(const Transform& t) {
    return t.xx * t.yy - t.xy * t.yx > 0;
}

// True when the map keeps circles circles: a turn, a mirror and one scale on both axes.
inline bool keeps_shape(const Transform& t) {
    return t.xx * t.xy + t.yx * t.yy == 0 && t.xx * t.xx + t.yx * t.yx == t.xy * t.xy + t.yy * t.yy;
}

} // namespace qm
