#include "entity_writer/geometry.h"

#include <cmath>

namespace qm {

namespace {

// p x + q y + t, leaving out each term whose coefficient is exactly zero (a NaN coefficient
// is kept, so it still spoils the result).
double combine(double p, double x, double q, double y, double t) {
    double sum = 0;
    bool any = false;
    auto add = [&](double v) {
        // The first kept term replaces the sum instead of being added to 0, which would turn a
        // negative zero into a positive one.
        sum = any ? sum + v : v;
        any = true;
    };
    if (p != 0) add(p * x);
    if (q != 0) add(q * y);
    if (t != 0) add(t);
    return sum;
}

// Leaves v untouched when w is zero, so a negative zero keeps its sign.
double plus_nonzero(double v, double w) {
    return w == 0 ? v : v + w;
}

// The length must not be zero: a zero vector would come back as NaNs.
Vec3 unit(Vec3 v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

Vec3 cross(Vec3 u, Vec3 v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

Vec2 apply(const Affine2& m, Vec2 p) {
    return {combine(m.a, p.x, m.c, p.y, m.e), combine(m.b, p.x, m.d, p.y, m.f)};
}

// Ignores the translation, as directions and offsets need.
Vec2 apply_linear(const Affine2& m, Vec2 v) {
    return {combine(m.a, v.x, m.c, v.y, 0), combine(m.b, v.x, m.d, v.y, 0)};
}

// The map i acts first, then o. With o moving by (5, 0) and i doubling, (1, 1) goes to (7, 2); the
// other way round it goes to (12, 2).
Affine2 compose(const Affine2& o, const Affine2& i) {
    return {combine(o.a, i.a, o.c, i.b, 0),   combine(o.b, i.a, o.d, i.b, 0),
            combine(o.a, i.c, o.c, i.d, 0),   combine(o.b, i.c, o.d, i.d, 0),
            combine(o.a, i.e, o.c, i.f, o.e), combine(o.b, i.e, o.d, i.f, o.f)};
}

double determinant(const Affine2& m) {
    return m.a * m.d - m.b * m.c;
}

// The greatest factor by which the linear part lengthens a vector; the translation plays no part.
// For a = 3, d = -2 and b = c = 0 it is (1 + 5) / 2 = 3.
double max_stretch(const Affine2& m) {
    // The two-by-two singular value split: |M| = (|M + adj'| + |M - adj'|) / 2.
    return (std::hypot(m.a + m.d, m.b - m.c) + std::hypot(m.a - m.d, m.b + m.c)) / 2;
}

bool is_finite(const Affine2& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.e) && std::isfinite(m.f);
}

Affine2 translation(Vec2 offset) {
    return {1, 0, 0, 1, offset.x, offset.y};
}

Affine2 scaling(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

Affine2 rotation_degrees(double degrees) {
    const double turn = std::fmod(degrees, 360.0);
    const double quarters = turn / 90;
    double cos_r = 0;
    double sin_r = 0;
    // Whole quarter turns get exact zeros and ones, which cos and sin of a rounded radian value
    // would miss. -90 gives -1, then (-1 + 4) % 4 = 3. A NaN or infinite angle fails this test and
    // never reaches the integer cast.
    if (quarters == std::floor(quarters)) {
        // -3 … 3 quarter turns; fmod keeps the sign of the angle.
        switch ((static_cast<int>(quarters) + 4) % 4) {
        case 0:
            cos_r = 1;
            break;
        case 1:
            sin_r = 1;
            break;
        case 2:
            cos_r = -1;
            break;
        default:
            sin_r = -1;
            break;
        }
    } else {
        const double radians = turn * RADIANS_PER_DEGREE;
        cos_r = std::cos(radians);
        sin_r = std::sin(radians);
    }
    return {cos_r, sin_r, -sin_r, cos_r, 0, 0};
}

Vec3 normalized_extrusion(Vec3 n) {
    // fmax passes over a NaN operand, so each component is also tested on its own below.
    const double largest = std::fmax(std::fabs(n.x), std::fmax(std::fabs(n.y), std::fabs(n.z)));
    // Dividing by the largest component first keeps huge and tiny vectors from overflowing
    // or vanishing while squared; a unit axis passes through unchanged.
    if (!(largest > 0) || !std::isfinite(largest) || !std::isfinite(n.x) || !std::isfinite(n.y) ||
        !std::isfinite(n.z))
        return {0, 0, 1};
    return unit({n.x / largest, n.y / largest, n.z / largest});
}

OcsAxes ocs_axes(Vec3 extrusion) {
    const Vec3 n = normalized_extrusion(extrusion);
    constexpr double NEAR_POLE = 1.0 / 64;
    // The pole must not be nearly parallel to the normal, or the cross product would almost
    // vanish. For (0, 0, -1) the Y pole gives the x axis (-1, 0, 0) and the y axis (0, 1, 0), a
    // mirror image.
    const Vec3 pole =
        std::fabs(n.x) < NEAR_POLE && std::fabs(n.y) < NEAR_POLE ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    const Vec3 ax = unit(cross(pole, n));
    return {ax, unit(cross(n, ax)), n};
}

Vec3 ocs_to_world(const OcsAxes& axes, Vec3 p) {
    const auto along = [&](double ux, double uy, double uz) {
        // combine takes the z product as its constant term, so the zero test for that coefficient
        // has to be made here.
        return combine(ux, p.x, uy, p.y, uz == 0 ? 0 : uz * p.z);
    };
    return {along(axes.x_axis.x, axes.y_axis.x, axes.z_axis.x),
            along(axes.x_axis.y, axes.y_axis.y, axes.z_axis.y),
            along(axes.x_axis.z, axes.y_axis.z, axes.z_axis.z)};
}

Affine2 ocs_to_plane(Vec3 extrusion, double elevation) {
    const OcsAxes axes = ocs_axes(extrusion);
    const Vec3 n = axes.z_axis;
    // World z is dropped. A point at this elevation lies elevation times the normal away from the
    // origin's plane, which leaves a constant shift in x and y.
    return {axes.x_axis.x,
            axes.x_axis.y,
            axes.y_axis.x,
            axes.y_axis.y,
            n.x == 0 ? 0 : elevation * n.x,
            n.y == 0 ? 0 : elevation * n.y};
}

Affine2 insert_transform(const InsertPlacement& p, std::uint32_t column, std::uint32_t row) {
    const Affine2 turn = rotation_degrees(p.rotation);
    // A zero index must not multiply an infinite spacing into NaN.
    const Vec2 step{column == 0 ? 0 : static_cast<double>(column) * p.column_spacing,
                    row == 0 ? 0 : static_cast<double>(row) * p.row_spacing};
    // The array step turns with the reference but is not scaled: column 2 at spacing 10 under a 90
    // degree rotation moves by (0, 20).
    const Vec2 offset = apply_linear(turn, step);
    const Vec2 at{plus_nonzero(p.insertion.x, offset.x), plus_nonzero(p.insertion.y, offset.y)};
    // The base point's z is scaled like its x and y before it lowers the insertion height.
    const double height = p.base.z == 0 ? p.insertion.z : p.insertion.z - p.scale.z * p.base.z;

    // Base point to the origin, scale, rotate, move to the insertion point, then out of the
    // reference's object coordinate system.
    Affine2 m = translation({-p.base.x, -p.base.y});
    m = compose(scaling(p.scale.x, p.scale.y), m);
    m = compose(turn, m);
    m = compose(translation(at), m);
    return compose(ocs_to_plane(p.extrusion, height), m);
}

} // namespace qm
