/*
 * Checks the plane geometry behind entity drawing: the axes derived from an extrusion vector and
 * their flattening to a 2D map, the algebra of such maps, and the map that places a block
 * reference. Exact results are compared through bits, so the sign of a zero and the last rounding
 * count; results with roots in them are compared within a stated tolerance. The expected numbers
 * are worked by hand, or come from a second route through the same functions, such as composing
 * two maps against applying them in turn. The tests share nothing but constants, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "entity_writer/geometry.h"
#include "geometry_checks.h"

using namespace qm;
using qm::test::bits;
using qm::test::expect_near;
using qm::test::inverse;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// Plain const, because std::sqrt is not guaranteed to be usable in a constant expression.
const double SQRT3 = std::sqrt(3.0);

// ---------------------------------------------------------------------------------------------
// Object coordinate systems

TEST(Ocs, MirroredExtrusionGivesMinusXAndYBitForBit) {
    // Both zeros, the smallest subnormals, huge values and the infinities show up a map that
    // multiplies by its zero coefficients: 0 × INF is NaN, and -0.0 + 0.0 is +0.0. A finite y must
    // come through unchanged even beside an infinite x.
    const double values[] = {0.0,    -0.0,   1.0,     -3.7,       0.1, 1e308,
                             -1e308, 5e-324, -5e-324, 123456.789, INF, -INF};
    // Length must not matter, just direction. The square of -1e-300 underflows to zero, so a
    // length taken from a plain sum of squares would lose the last vector.
    for (const Vec3 extrusion : {Vec3{0, 0, -1}, Vec3{0, 0, -5}, Vec3{-0.0, 0, -1e-300}}) {
        const Affine2 m = ocs_to_plane(extrusion);
        for (double x : values)
            for (double y : values) {
                const Vec2 p = apply(m, {x, y});
                EXPECT_EQ(bits(p.x), bits(-x)) << x << ", " << y;
                EXPECT_EQ(bits(p.y), bits(y)) << x << ", " << y;
            }
    }
    // The default and every unusable extrusion leave points exactly where they are.
    for (const Vec3 extrusion : {Vec3{0, 0, 1}, Vec3{0, 0, 0}, Vec3{NaN, 0, 1}, Vec3{0, INF, 1}}) {
        // Adding a zero offset would already turn the -0.0 into +0.0.
        const Vec2 p = apply(ocs_to_plane(extrusion), {-0.0, 0.1});
        EXPECT_EQ(bits(p.x), bits(-0.0));
        EXPECT_EQ(bits(p.y), bits(0.1));
    }
}

// With N the unit normal, the x axis is Wy × N when N's x and y are both below 1/64 in size,
// otherwise Wz × N; the y axis is N × x. For (1, 1, 1) that gives (-1, 1, 0)/√2 and then (-1, -1,
// 2)/√6. The 2e200 row has the same direction, but its squares overflow a double, so the normal
// has to be scaled down before its length is taken.
TEST(Ocs, ArbitraryAxisAlgorithmAgainstHandComputedAxes) {
    const double r2 = std::sqrt(2.0);
    const double r6 = std::sqrt(6.0);
    const double n = std::hypot(0.01, 1.0); // (0.01, 0, 1) is near the pole: Wy × N
    // The two near-vertical rows sit on either side of 1/64 = 0.015625: 0.01 / n stays below it,
    // 0.02 / n2 is about 0.019996 and goes above.
    const double n2 = std::hypot(0.02, 1.0);
    struct Row {
        const char* label;
        Vec3 extrusion;
        Vec3 x_axis, y_axis;
    } rows[] = {
        {"up", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"diagonal", {1, 1, 1}, {-1 / r2, 1 / r2, 0}, {-1 / r6, -1 / r6, 2 / r6}},
        {"diagonal, not unit",
         {2e200, 2e200, 2e200},
         {-1 / r2, 1 / r2, 0},
         {-1 / r6, -1 / r6, 2 / r6}},
        {"near the pole", {0.01, 0, 1}, {1 / n, 0, -0.01 / n}, {0, 1, 0}},
        // (0.02, 0, 1) normalised has x above 1/64: Wz × N.
        {"off the pole", {0.02, 0, 1}, {0, 1, 0}, {-1 / n2, 0, 0.02 / n2}},
        {"along x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Row& row : rows) {
        const OcsAxes axes = ocs_axes(row.extrusion);
        expect_near(axes.x_axis, row.x_axis, 1e-15, row.label);
        expect_near(axes.y_axis, row.y_axis, 1e-15, row.label);
        // Right-handed: x × y is the normal.
        const Vec3 x = axes.x_axis, y = axes.y_axis;
        expect_near({x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x},
                    axes.z_axis, 1e-15, row.label);
    }
}

TEST(Ocs, ElevationMovesPointsAlongATiltedNormalOnly) {
    const OcsAxes axes = ocs_axes({1, 1, 1});
    const Vec3 world = ocs_to_world(axes, {2, 3, 5});
    // The flat map with elevation 5 has to agree with the x and y of the full 3D conversion. The
    // height adds 5/√3, about 2.887, to both coordinates: x is -2/√2 - 3/√6 + 5/√3, about 0.248.
    const Vec2 flat = apply(ocs_to_plane({1, 1, 1}, 5), {2, 3});
    EXPECT_NEAR(flat.x, world.x, 1e-14);
    EXPECT_NEAR(flat.y, world.y, 1e-14);
    // Along ±Z the height changes nothing in the plane.
    const Vec2 down = apply(ocs_to_plane({0, 0, -1}, 7), {2, 3});
    EXPECT_EQ(down.x, -2);
    EXPECT_EQ(down.y, 3);
}

// ---------------------------------------------------------------------------------------------
// Affine maps

TEST(Affine, ComposeInverseDeterminantAndStretch) {
    const Affine2 m{2, 1, -0.5, 3, 7, -4};
    // The right-hand map acts first, so n scales and then turns. Its determinant is -6 and that of
    // m is 2 × 3 - 1 × (-0.5) = 6.5, which makes -39 for the product.
    const Affine2 n = compose(rotation_degrees(30), scaling(2, -3));
    const Vec2 p{1.25, -2.5};
    expect_near(apply(compose(m, n), p), apply(m, apply(n, p)), 1e-14, "compose");
    EXPECT_NEAR(determinant(compose(m, n)), determinant(m) * determinant(n), 1e-12);

    const auto inv = inverse(m);
    ASSERT_TRUE(inv);
    expect_near(apply(*inv, apply(m, p)), p, 1e-14, "inverse");
    // A zero scale flattens the plane and cannot be undone. The NaN offset is refused too,
    // although the linear part beside it is the identity.
    EXPECT_FALSE(inverse(scaling(1, 0)));
    EXPECT_FALSE(inverse({1, 0, 0, 1, NaN, 0}));

    // The stretch is a size without sign: of the scales 2 and -3 it takes 3, and the rotation adds
    // nothing.
    EXPECT_NEAR(max_stretch(n), 3, 1e-14);
    EXPECT_NEAR(max_stretch(rotation_degrees(77)), 1, 1e-15);
    // The largest singular value of this shear is the square root of (3 + √5)/2, which equals (1 +
    // √5)/2, about 1.618.
    EXPECT_NEAR(max_stretch({1, 0, 1, 1, 0, 0}), (1 + std::sqrt(5.0)) / 2, 1e-15); // a shear

    // The identity and quarter turns are exact, so composing with them changes no bit.
    const Affine2 same = compose(IDENTITY, compose(m, IDENTITY));
    // No coefficient of m is zero, so equal values here also mean equal bits.
    EXPECT_EQ(std::vector<double>({same.a, same.b, same.c, same.d, same.e, same.f}),
              std::vector<double>({m.a, m.b, m.c, m.d, m.e, m.f}));
    // Three spellings of one quarter turn, taking (x, y) to (-y, x). A cosine computed from π/2 is
    // about 6e-17 instead of 0, and times -0.3 that is enough to move 0.1 in its last place.
    for (double turn : {90.0, -270.0, 450.0}) {
        const Vec2 q = apply(rotation_degrees(turn), {0.1, -0.3});
        EXPECT_EQ(bits(q.x), bits(0.3)) << turn;
        EXPECT_EQ(bits(q.y), bits(0.1)) << turn;
    }
}

// ---------------------------------------------------------------------------------------------
// Block references

TEST(Insert, TransformOfBlockPointsFollowsBaseScaleRotationInsertionExtrusion) {
    // Base (2, 1), insertion (10, 20), scale (2, 3), 30°: p = (3, 5) → q = (1, 4) → (2, 12)
    // → rotated (√3 - 6, 1 + 6√3) → moved (10 + √3 - 6, 21 + 6√3).
    const Vec2 turned{4 + SQRT3, 21 + 6 * SQRT3};
    InsertPlacement general;
    general.base = {2, 1, 0};
    general.insertion = {10, 20, 0};
    general.scale = {2, 3, 1};
    general.rotation = 30;
    // The extrusion acts last, so the whole result is mirrored, insertion included: x becomes -(4
    // + √3).
    InsertPlacement mirrored = general;
    mirrored.extrusion = {0, 0, -1};
    InsertPlacement flipped;
    flipped.insertion = {5, 5, 0};
    flipped.scale = {-1, 1, 1};
    InsertPlacement quarter;
    quarter.insertion = {100, 0, 0};
    quarter.rotation = 90;
    // The quarter turn takes the column step (10, 0) to (0, 10) and the row step (0, 5) to (-5,
    // 0). Copy (1, 1) therefore starts at (95, 10), and its content point (1, 0) is doubled and
    // turned to (0, 2), ending at (95, 12).
    InsertPlacement array = quarter;
    array.scale = {2, 2, 1};
    array.column_spacing = 10;
    array.row_spacing = 5;
    InsertPlacement tilted;
    tilted.base = {0, 0, 1};
    tilted.insertion = {0, 0, 3};
    tilted.scale = {1, 1, 2};
    tilted.extrusion = {1, 0, 1}; // along the normal: (3 - 2 × 1) × (1, 0, 1)/√2

    struct Row {
        const char* label;
        InsertPlacement placement;
        std::uint32_t column, row;
        Vec2 point, expected;
    } rows[] = {
        {"identity", {}, 0, 0, {3, 4}, {3, 4}},
        {"general", general, 0, 0, {3, 5}, turned},
        {"general mirrored by its extrusion", mirrored, 0, 0, {3, 5}, {-turned.x, turned.y}},
        {"negative x scale", flipped, 0, 0, {1, 2}, {4, 7}},
        {"quarter turn", quarter, 0, 0, {1, 2}, {98, 1}},
        // Copies step along the rotated axes by the unscaled spacings.
        {"array (0, 0)", array, 0, 0, {0, 0}, {100, 0}},
        {"array (1, 0)", array, 1, 0, {0, 0}, {100, 10}},
        {"array (0, 1)", array, 0, 1, {0, 0}, {95, 0}},
        {"array (1, 1) scaled content", array, 1, 1, {1, 0}, {95, 12}},
        {"tilted extrusion with heights", tilted, 0, 0, {0, 0}, {1 / std::sqrt(2.0), 0}},
    };
    for (const Row& r : rows)
        expect_near(apply(insert_transform(r.placement, r.column, r.row), r.point), r.expected,
                    1e-12, r.label);

    // Nesting: the inner reference's map first, then the outer one's.
    const Affine2 nested = compose(insert_transform(general), insert_transform(flipped));
    // The flipped reference takes (1, 2) to (4, 7), the value its table row already checks.
    // Composed the other way round, the general placement would act first and land elsewhere.
    expect_near(apply(nested, {1, 2}), apply(insert_transform(general), {4, 7}), 1e-12, "nested");

    // A mirrored reference is exact: no rounding creeps in through the extrusion.
    InsertPlacement plain_mirror;
    plain_mirror.insertion = {0.1, 0.2, 0};
    plain_mirror.extrusion = {0, 0, -1};
    const Vec2 q = apply(insert_transform(plain_mirror), {0.3, 0.7});
    // The expected values repeat the additions instead of using literals, because the sum's own
    // rounding belongs to the result: 0.2 + 0.7 is 0.8999999999999999 in double.
    EXPECT_EQ(bits(q.x), bits(-(0.1 + 0.3)));
    EXPECT_EQ(bits(q.y), bits(0.2 + 0.7));
}

} // namespace
