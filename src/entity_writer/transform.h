#pragma once
// Where a drawing point lands in the element: a placement in drawing coordinates (block
// references, object coordinate systems), then the axis flip every element has. The root
// transform places nothing.

#include <cmath>

#include "dxf/entity.h"
#include "entity_writer/conventions.h"
#include "entity_writer/geometry.h"

namespace qm {

struct Transform {
    Affine2 placement = IDENTITY;
    // The placement is the identity: the writers take the flip's own arithmetic (the sign bit
    // of Y inverted, nothing multiplied or added), which keeps every digit of the plain run.
    bool plain_flip = true;
};

inline constexpr Transform ROOT_TRANSFORM{};

// `inner` (a reference's placement, say) applied first, then `outer`.
inline Transform placed_by(const Transform& outer, const Affine2& inner) {
    Affine2 m = compose(outer.placement, inner);
    bool identity = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0;
    return Transform{m, identity};
}

// The root transform of a drawing whose lengths are multiplied by the factor, the drawing
// point `origin` moved to the element's origin first; a factor of 1 and no move is the plain
// root.
inline Transform scaled_root(double factor, dxf::Point2 origin = {}) {
    Affine2 m = scaling(factor, factor);
    // Only a move adds a translation, which would otherwise cost the scaled run its digits.
    if (origin.x != 0 || origin.y != 0) m = compose(m, translation(Vec2{-origin.x, -origin.y}));
    return placed_by(ROOT_TRANSFORM, m);
}

// The element point of a drawing point.
inline dxf::Point2 apply(const Transform& t, dxf::Point2 p) {
    if (t.plain_flip) return {p.x, flip(p.y)};
    Vec2 placed = apply(t.placement, Vec2{p.x, p.y});
    return {placed.x, flip(placed.y)};
}

// The angle, in degrees counter-clockwise, by which the placement turns the X axis.
inline double turn_degrees(const Transform& t) {
    return std::atan2(t.placement.b, t.placement.a) * DEGREES_PER_RADIAN;
}

// The placement's scale of lengths for a shape it keeps: the square root of its area factor.
inline double length_scale(const Transform& t) {
    return std::sqrt(std::fabs(determinant(t.placement)));
}

} // namespace qm
