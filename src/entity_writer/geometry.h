#pragma once
// Plane geometry for placing drawing content: vectors, affine maps of the plane, object
// coordinate systems and the transform of a block reference. Pure functions, no state.

#include <cstdint>

namespace qm {

// 180/π and π/180, each to the nearest double.
inline constexpr double DEGREES_PER_RADIAN = 57.295779513082320876798;
inline constexpr double RADIANS_PER_DEGREE = 0.017453292519943295769;

struct Vec2 {
    double x = 0;
    double y = 0;
};

struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

// (x, y) -> (a x + c y + e, b x + d y + f). The default value is the identity.
struct Affine2 {
    double a = 1, b = 0;
    double c = 0, d = 1;
    double e = 0, f = 0;
};

inline constexpr Affine2 IDENTITY{};

// A term whose coefficient is exactly zero is left out rather than added as a zero, so the
// maps built from 0 and ±1 (identity, mirrors, quarter turns) give each coordinate bit for bit,
// the sign of a zero included.
Vec2 apply(const Affine2& m, Vec2 p);
// The linear part only: directions and offsets.
Vec2 apply_linear(const Affine2& m, Vec2 v);
// outer after inner: apply(compose(o, i), p) == apply(o, apply(i, p)).
Affine2 compose(const Affine2& outer, const Affine2& inner);
double determinant(const Affine2& m);
// The largest factor by which the map lengthens any distance (the linear part's largest
// singular value).
double max_stretch(const Affine2& m);
bool is_finite(const Affine2& m);

Affine2 translation(Vec2 offset);
Affine2 scaling(double sx, double sy);
// Counter-clockwise by the angle in degrees; whole quarter turns are exact (cos 90 is 0, not
// 6e-17), which keeps rotated references bit-exact in the common case.
Affine2 rotation_degrees(double degrees);

// The axes of an object coordinate system, in world coordinates, each of unit length.
struct OcsAxes {
    Vec3 x_axis;
    Vec3 y_axis;
    Vec3 z_axis;
};

Vec3 cross(Vec3 u, Vec3 v);

// The extrusion scaled to unit length; zero or non-finite components give (0, 0, 1).
Vec3 normalized_extrusion(Vec3 extrusion);
// The arbitrary-axis algorithm.
OcsAxes ocs_axes(Vec3 extrusion);
Vec3 ocs_to_world(const OcsAxes& axes, Vec3 p);
// The map from a point (x, y) at height `elevation` of the object coordinate system to its
// projection on the world XY plane. Exact for (0, 0, ±1): (0, 0, -1) gives (-x, y).
Affine2 ocs_to_plane(Vec3 extrusion, double elevation = 0);

// A block reference as read: the block's base point and the reference's own groups.
struct InsertPlacement {
    Vec3 base;                 // the block's base point
    Vec3 insertion;            // in the reference's object coordinate system
    Vec3 scale{1, 1, 1};       // 41, 42, 43; negative values mirror
    double rotation = 0;       // 50, degrees, counter-clockwise
    Vec3 extrusion{0, 0, 1};   // 210, 220, 230
    double column_spacing = 0; // 44
    double row_spacing = 0;    // 45
};

// The map from the block's coordinates to those of the space holding the reference, for the
// array copy at (column, row); (0, 0) for a plain reference. The block's content is taken at
// height 0: the base point's and insertion point's heights still move it along a tilted
// extrusion. Array spacings run along the reference's rotated axes and are not scaled.
Affine2 insert_transform(const InsertPlacement& placement, std::uint32_t column = 0,
                         std::uint32_t row = 0);

} // namespace qm
