/*
 * Checks how bulges, circles and ellipses become either a single axis-aligned primitive or a list
 * of points. The helpers at the top treat a curve as centre + cos t · u + sin t · v and measure
 * how far a chord strays from it, without using the sampler under test. The bulge tests go from
 * the arc of one segment to whole polylines, their point counts and extreme input. The ellipse and
 * placement tests then cover parameter ranges, direction and the choice of shape after an affine
 * map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "entity_writer/curve_points.h"
#include "entity_writer/geometry.h"
#include "geometry_checks.h"

using namespace qm;
using qm::test::bits;
using qm::test::expect_near;
using qm::test::inverse;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double PI = std::numbers::pi;
// Used for the tilted ellipse below, whose major axis (30√3/2, 15) has length 30 and points 30
// degrees up.
const double SQRT3 = std::sqrt(3.0);

double distance(Vec2 p, Vec2 q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// ---------------------------------------------------------------------------------------------
// Curves as points

Vec2 point_on(const EllipticArc& arc, double degrees) {
    // The angle is the curve's parameter, which equals the direction from the centre only on a
    // circle whose u lies along x. After a shear or a stretch, u and v need not be perpendicular,
    // and the formula still holds.
    const double t = degrees * PI / 180;
    return {arc.centre.x + std::cos(t) * arc.u.x + std::sin(t) * arc.v.x,
            arc.centre.y + std::cos(t) * arc.u.y + std::sin(t) * arc.v.y};
}

double distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    // Projects p onto the line through a and b and clamps the foot to the segment. When a and b
    // coincide there is no direction to project on, so s is 0 and the distance is to a.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double s =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return distance(p, {a.x + s * dx, a.y + s * dy});
}

// The curve as the image of the unit circle: its inverse reads a point's parameter.
Affine2 unit_frame(const EllipticArc& arc) {
    // The point (1, 0) maps to centre + u and (0, 1) to centre + v.
    return {arc.u.x, arc.u.y, arc.v.x, arc.v.y, arc.centre.x, arc.centre.y};
}

// The inverse is dereferenced unchecked, so u and v must not be parallel or zero; expect_follows
// asserts this before it gets here. The result is in radians, from -π to π.
double parameter_of(const EllipticArc& arc, Vec2 p) {
    const Vec2 w = apply(*inverse(unit_frame(arc)), p);
    return std::atan2(w.y, w.x);
}

// The distance from p to the curve near p's own parameter, through chords of 1e-4 rad.
double distance_to_curve(const EllipticArc& arc, Vec2 p) {
    // The search covers 20 degrees on either side of p's parameter, more than the 15 degrees one
    // step may span.
    const double t0 = parameter_of(arc, p) * 180 / PI;
    double best = INF;
    Vec2 previous = point_on(arc, t0 - 20);
    for (int k = -1999; k <= 2000; ++k) {
        const Vec2 next = point_on(arc, t0 + k * 0.01);
        // fmin passes over a NaN, so if no distance is a number, the infinity stays and the
        // tolerance check fails.
        best = std::fmin(best, distance_to_segment(p, previous, next));
        previous = next;
    }
    return best;
}

// Every chord of `points` stays within the tolerance of the true curve, and no chord spans
// more than 15 degrees of the curve's parameter (a circle's own angle).
void expect_follows(const std::vector<Vec2>& points, bool closed, const EllipticArc& true_arc,
                    const std::string& label) {
    // A failed assertion leaves only this helper; the calling test goes on with its next row.
    ASSERT_TRUE(inverse(unit_frame(true_arc))) << label;
    double worst = 0;
    double widest = 0;
    // A closed curve has one more chord, from the last point back to the first. An open list must
    // hold at least one point, since the unsigned size() - 1 would wrap around on an empty one.
    const size_t chords = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < chords; ++i) {
        const Vec2 p = points[i];
        const Vec2 q = points[(i + 1) % points.size()];
        // The chord's end is not sampled here, as the next chord starts there.
        for (double s : {0.0, 0.25, 0.5, 0.75}) {
            const Vec2 on_chord{p.x + s * (q.x - p.x), p.y + s * (q.y - p.y)};
            worst = std::fmax(worst, distance_to_curve(true_arc, on_chord));
        }
        // The parameter jumps from π to -π, and remainder takes the short way across: from 3.1 to
        // -3.1 is about 0.083 rad, not 6.2.
        const double turn = std::fabs(
            std::remainder(parameter_of(true_arc, q) - parameter_of(true_arc, p), 2 * PI));
        widest = std::fmax(widest, turn * 180 / PI);
    }
    EXPECT_LE(worst, CURVE_TOLERANCE) << label;
    EXPECT_LE(widest, MAX_STEP_DEGREES + 1e-9) << label;
}

TEST(Bulge, ArcOfABulgeAgainstHandValues) {
    // A bulge is the tangent of a quarter of the sweep, positive when counter-clockwise: 1 is tan
    // 45°, hence 180 degrees. From (0, 0) to (2, 0) the arc then starts at angle 180 about (1, 0)
    // and passes below the chord.
    struct Row {
        const char* label;
        Vec2 p1, p2;
        double bulge;
        Vec2 centre;
        double radius, from, sweep;
    } rows[] = {
        {"half circle, counter-clockwise", {0, 0}, {2, 0}, 1, {1, 0}, 1, 180, 180},
        {"half circle, clockwise", {0, 0}, {2, 0}, -1, {1, 0}, 1, 180, -180},
        // tan(90°/4): a quarter circle from (1, 0) to (0, 1) about the origin.
        {"quarter", {1, 0}, {0, 1}, std::tan(PI / 8), {0, 0}, 1, 0, 90},
        // tan(270°/4): three quarters from (1, 0) to (0, -1), the long way round.
        {"three quarters", {1, 0}, {0, -1}, std::tan(3 * PI / 8), {0, 0}, 1, 0, 270},
    };
    for (const Row& r : rows) {
        const auto arc = bulge_arc(r.p1, r.p2, r.bulge);
        ASSERT_TRUE(arc) << r.label;
        expect_near(arc->centre, r.centre, 1e-14, r.label);
        EXPECT_NEAR(arc->radius, r.radius, 1e-14) << r.label;
        EXPECT_NEAR(arc->from_angle, r.from, 1e-12) << r.label;
        EXPECT_NEAR(arc->sweep, r.sweep, 1e-12) << r.label;
    }
    // A bulge of zero or one that is not finite describes no arc, and the segment counts as
    // straight.
    for (double straight : {0.0, -0.0, NaN, INF, -INF})
        EXPECT_FALSE(bulge_arc({0, 0}, {1, 0}, straight)) << straight;
    EXPECT_FALSE(bulge_arc({3, 3}, {3, 3}, 1)) << "coincident vertices";
}

TEST(Bulge, SampledArcStaysWithinToleranceAfterTheMapAndStepsAtMost15Degrees) {
    // This extrusion negates x and keeps y, so a counter-clockwise arc comes out clockwise.
    const Affine2 mirror = ocs_to_plane({0, 0, -1});
    struct Row {
        const char* label;
        Vec2 p1, p2;
        double bulge;
        Affine2 m;
    } rows[] = {
        {"small half circle", {0, 0}, {2, 0}, 1, IDENTITY},
        {"large radius", {0, 0}, {2000, 0}, 0.4, IDENTITY},
        {"clockwise, mirrored", {0, 0}, {50, 10}, -0.7, mirror},
        {"more than a half", {0, 0}, {10, 0}, 3, IDENTITY},
        {"scaled up after", {0, 0}, {1, 1}, 0.5, scaling(300, 300)},
        {"stretched after", {0, 0}, {4, 0}, 1, scaling(1, 200)},
        {"rotated non-uniform reference",
         {1, 1},
         {5, 3},
         -1.5,
         compose(rotation_degrees(30), scaling(20, 3))},
    };
    for (const Row& r : rows) {
        std::vector<Vec2> points;
        const BulgeVertex vertices[] = {{r.p1, r.bulge}, {r.p2, 0}};
        append_polyline_points(points, vertices, false, r.m);
        ASSERT_GE(points.size(), 2u) << r.label;
        // The vertices are where the map puts them, not recomputed from the arc.
        EXPECT_EQ(bits(points.front().x), bits(apply(r.m, r.p1).x)) << r.label;
        EXPECT_EQ(bits(points.back().y), bits(apply(r.m, r.p2).y)) << r.label;
        // The reference curve is computed from the unmapped segment and then mapped, so deviation
        // is measured at the size drawn. Sampling before the map to the same tolerance would fail
        // the row scaled by 300.
        const auto arc = bulge_arc(r.p1, r.p2, r.bulge);
        ASSERT_TRUE(arc) << r.label;
        expect_follows(points, false, transformed(r.m, elliptic_arc(*arc)), r.label);
    }
}

TEST(Bulge, NoMorePointsThanTheRulesNeed) {
    // A half circle of radius 1 needs only the 15-degree rule; one of radius 1000 the
    // tolerance: 2 acos(1 - 0.05 / 1000) per chord.
    for (const double radius : {1.0, 1000.0}) {
        std::vector<Vec2> points;
        const BulgeVertex vertices[] = {{{0, 0}, 1}, {{2 * radius, 0}, 0}};
        append_polyline_points(points, vertices, false);
        // For radius 1 the tolerance alone would allow about 36 degrees, so the 15-degree limit
        // decides and 12 chords suffice. For radius 1000 the step is about 0.02 rad, which needs
        // 158. One chord more is accepted.
        const double step = std::fmin(15 * PI / 180, 2 * std::acos(1 - CURVE_TOLERANCE / radius));
        EXPECT_LE(points.size() - 1, static_cast<size_t>(std::ceil(PI / step)) + 1) << radius;
    }
}

TEST(Bulge, ClosedPolylinesTakeTheLastBulgeForTheClosingSegment) {
    // Two vertices with bulges 1: a circle of radius 5 about (5, 0), not a line.
    const BulgeVertex circle[] = {{{0, 0}, 1}, {{10, 0}, 1}};
    for (const Affine2& m : {IDENTITY, ocs_to_plane({0, 0, -1})}) {
        std::vector<Vec2> points;
        append_polyline_points(points, circle, true, m);
        // A full turn in steps of at most 15 degrees takes at least 24 chords, and a closed list
        // has as many points as chords.
        ASSERT_GE(points.size(), 24u);
        const Vec2 centre = apply(m, {5, 0});
        // The cross products add up to twice the signed area. The mirrored circle runs the other
        // way and gives a negative sum, hence the absolute value.
        double area = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(distance(points[i], centre), 5, 1e-12);
            const Vec2 p = points[i], q = points[(i + 1) % points.size()];
            area += p.x * q.y - q.x * p.y;
        }
        // The polygon lies in a band of the tolerance's width inside the circle.
        EXPECT_NEAR(std::fabs(area) / 2, PI * 25, 2 * PI * 5 * CURVE_TOLERANCE);
        EXPECT_GT(distance(points.front(), points.back()), 0) << "first point repeated";
        expect_follows(points, true, transformed(m, circle_arc({5, 0}, 5)), "circle");
    }
    // Open, the last vertex's bulge means nothing.
    std::vector<Vec2> open;
    append_polyline_points(open, circle, false);
    EXPECT_GT(open.size(), 2u);
    EXPECT_EQ(open.back().x, 10);
    EXPECT_EQ(open.back().y, 0);
    // The first arc bulges below the x axis, while the closing one would run above it, so a
    // positive y would give it away.
    for (const Vec2 p : open) EXPECT_LE(p.y, 1e-12) << "the closing arc was drawn";
    // Straight closed polylines are their vertices, once each.
    std::vector<Vec2> square;
    const BulgeVertex corners[] = {{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{0, 1}, 0}};
    append_polyline_points(square, corners, true);
    EXPECT_EQ(square.size(), 4u);
}

TEST(Bulge, HugeOrBrokenBulgesEndAndStayFinite) {
    // The square of 1e300 overflows a double, and a bulge of 1e-300 over a chord of length 1 means
    // a radius of about 2.5e299. Neither may produce an endless loop or a coordinate that is not
    // finite.
    for (double bulge : {1e6, 1e12, -1e300, 1.7e308, 1e-300, NaN, INF}) {
        std::vector<Vec2> points;
        const BulgeVertex vertices[] = {{{0, 0}, bulge}, {{1, 0}, 0}};
        append_polyline_points(points, vertices, false);
        // A run of n segments has n + 1 points.
        EXPECT_LE(points.size(), MAX_ARC_SEGMENTS + 1) << bulge;
        for (const Vec2 p : points) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << bulge;
        }
    }
    // A tolerance of zero, or a map that stretches without bound, takes the cap.
    EXPECT_EQ(arc_segment_count(circle_arc({0, 0}, 1), 0), MAX_ARC_SEGMENTS);
    // A radius of 10 scaled by 1e308 is already infinite, so no step can be derived from it.
    EXPECT_EQ(arc_segment_count(transformed(scaling(1e308, 1e308), circle_arc({0, 0}, 10)), 0.05),
              MAX_ARC_SEGMENTS);
}

TEST(Ellipse, ParametersDirectionAndWholeEllipse) {
    struct Row {
        const char* label;
        double start, end;
        Vec3 extrusion;
        Vec2 first, last;
        bool whole;
    } rows[] = {
        {"quarter", 0, PI / 2, {0, 0, 1}, {4, 2}, {1, 3.5}, false},
        // The minor axis is ratio × (N × major): with N = -Z the parameter runs clockwise.
        {"quarter, mirrored extrusion", 0, PI / 2, {0, 0, -1}, {4, 2}, {1, 0.5}, false},
        {"wrapping past zero", 3 * PI / 2, PI / 2, {0, 0, 1}, {1, 0.5}, {1, 3.5}, false},
        {"whole", 0, 2 * PI, {0, 0, 1}, {4, 2}, {4, 2}, true},
        {"whole, 2π written with six decimals", 0, 6.283186, {0, 0, 1}, {4, 2}, {4, 2}, true},
        {"whole, equal parameters",
         1,
         1,
         {0, 0, 1},
         {1 + 3 * std::cos(1.0), 2 + 1.5 * std::sin(1.0)},
         {},
         true},
    };
    for (const Row& r : rows) {
        // Centre (1, 2), half axes 3 and 1.5: parameter 0 lies at (4, 2) and π/2 at (1, 3.5). The
        // value 6.283186 slightly exceeds 2π and must still count as a full turn, not as a sliver
        // left after it. Equal parameters also mean the whole ellipse.
        const EllipticArc arc = ellipse_arc({1, 2, 0}, {3, 0, 0}, 0.5, r.start, r.end, r.extrusion);
        EXPECT_EQ(is_whole(arc), r.whole) << r.label;
        std::vector<Vec2> points;
        append_arc_points(points, arc, CURVE_TOLERANCE);
        // A quarter needs six steps of 15 degrees and so seven points; a whole ellipse needs 24,
        // because its first point is not repeated.
        ASSERT_GE(points.size(), r.whole ? 24u : 7u) << r.label;
        expect_near(points.front(), r.first, 1e-12, r.label);
        if (!r.whole) expect_near(points.back(), r.last, 1e-12, r.label);
        for (const Vec2 p : points) {
            // Dividing by the half axes turns the ellipse into the unit circle, where every point
            // must have length 1.
            const double dx = (p.x - 1) / 3, dy = (p.y - 2) / 1.5;
            EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-12) << r.label;
        }
        if (r.whole) {
            EXPECT_GT(distance(points.front(), points.back()), 0) << r.label;
        }
    }

    // A tilted, flat ellipse under a stretching map keeps the tolerance where it is measured.
    const EllipticArc tilted =
        ellipse_arc({0, 0, 0}, {30 * SQRT3 / 2, 15, 0}, 0.1, 0.3, 4.0, {0, 0, 1});
    // Stretching only x leaves the images of the two axes no longer perpendicular, so the
    // tolerance cannot be taken from their lengths as if they were still the ellipse's own axes.
    const Affine2 stretch = scaling(4, 1);
    const EllipticArc image = transformed(stretch, tilted);
    std::vector<Vec2> points;
    append_arc_points(points, image, CURVE_TOLERANCE);
    expect_follows(points, false, image, "tilted and stretched");

    // Broken parameters draw nothing rather than inventing a curve.
    EXPECT_EQ(place_curve(ellipse_arc({0, 0, 0}, {1, 0, 0}, 1, NaN, 1), IDENTITY).shape,
              CurveShape::Nothing);
}

TEST(Placement, AxisAlignedEllipseOrPointsOnTheTrueCurve) {
    const EllipticArc arc = circle_arc({10, 5}, 2, 10, 80);
    const EllipticArc circle = circle_arc({10, 5}, 2);
    const Affine2 mirror = ocs_to_plane({0, 0, -1});
    const Affine2 stretch = scaling(2, 3);
    // Angles are parameters of the placed ellipse, with a positive sweep; reversed says that the
    // source runs the other way. Negating y turns 10→80 into -10→-80, stored as 280 with sweep 70.
    // A quarter turn after the stretch swaps the half axes 4 and 6 and moves the start to 100. A
    // circle survives any turn with uniform scale, but a stretched one turned by 30 degrees no
    // longer fits the axes and becomes points.
    struct Row {
        const char* label;
        EllipticArc source;
        Affine2 m;
        CurveShape shape;
        double half_x, half_y, start, sweep;
        bool reversed;
    } rows[] = {
        {"circle", circle, IDENTITY, CurveShape::Ellipse, 2, 2, 0, 360, false},
        {"arc", arc, IDENTITY, CurveShape::Arc, 2, 2, 10, 70, false},
        // Mirrored: 10→80 becomes 100→170, the sweep reversed.
        {"arc, mirrored extrusion", arc, mirror, CurveShape::Arc, 2, 2, 100, 70, true},
        {"arc, negative y scale", arc, scaling(1, -1), CurveShape::Arc, 2, 2, 280, 70, true},
        {"arc, quarter turn", arc, rotation_degrees(90), CurveShape::Arc, 2, 2, 100, 70, false},
        {"arc, stretched", arc, stretch, CurveShape::Arc, 4, 6, 10, 70, false},
        {"arc, stretched then quarter turn", arc, compose(rotation_degrees(90), stretch),
         CurveShape::Arc, 6, 4, 100, 70, false},
        {"circle, uniform scale turned 30°", circle, compose(rotation_degrees(30), scaling(2, 2)),
         CurveShape::Ellipse, 4, 4, 0, 360, false},
        {"arc, uniform scale turned 30°", arc, compose(rotation_degrees(30), scaling(2, 2)),
         CurveShape::Arc, 4, 4, 40, 70, false},
        {"clockwise bulge arc", elliptic_arc(*bulge_arc({0, 0}, {2, 0}, -1)), IDENTITY,
         CurveShape::Arc, 1, 1, 0, 180, true},
        {"vertical ellipse", ellipse_arc({0, 0, 0}, {0, 3, 0}, 0.5, 0, 2 * PI), IDENTITY,
         CurveShape::Ellipse, 1.5, 3, 0, 360, false},
        {"ellipse arc, mirrored extrusion",
         ellipse_arc({1, 2, 0}, {3, 0, 0}, 0.5, 0, PI / 2, {0, 0, -1}), IDENTITY, CurveShape::Arc,
         3, 1.5, 270, 90, true},
        {"circle, non-uniform scale turned 30°", circle, compose(rotation_degrees(30), stretch),
         CurveShape::Points, 0, 0, 0, 0, false},
        {"arc, sheared", arc, {1, 0, 0.5, 1, 0, 0}, CurveShape::Points, 0, 0, 0, 0, false},
        {"tilted ellipse", ellipse_arc({0, 0, 0}, {3, 3, 0}, 0.5, 0, 2 * PI), IDENTITY,
         CurveShape::Points, 0, 0, 0, 0, false},
        {"empty arc", circle_arc({0, 0}, 1, 30, 30), IDENTITY, CurveShape::Nothing, 0, 0, 0, 0,
         false},
        {"collapsed by the map", circle, scaling(0, 1), CurveShape::Points, 0, 0, 0, 0, false},
        {"broken map", circle, {NaN, 0, 0, 1, 0, 0}, CurveShape::Nothing, 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        const PlacedCurve placed = place_curve(r.source, r.m);
        ASSERT_EQ(placed.shape, r.shape) << r.label;
        // The zeros in the rows for Points and Nothing are fillers and are not compared.
        if (r.shape == CurveShape::Ellipse || r.shape == CurveShape::Arc) {
            EXPECT_NEAR(placed.ellipse.half_x, r.half_x, 1e-12) << r.label;
            EXPECT_NEAR(placed.ellipse.half_y, r.half_y, 1e-12) << r.label;
            EXPECT_NEAR(placed.ellipse.start, r.start, 1e-12) << r.label;
            EXPECT_NEAR(placed.ellipse.sweep, r.sweep, 1e-12) << r.label;
            EXPECT_EQ(placed.ellipse.reversed, r.reversed) << r.label;
            expect_near(placed.ellipse.centre, apply(r.m, r.source.centre), 1e-12, r.label);
        }
        if (r.shape == CurveShape::Arc) {
            // The primitive starts at one end of the source and sweeps to the other.
            const AxisEllipse& e = placed.ellipse;
            const auto at = [&](double degrees) {
                return Vec2{e.centre.x + e.half_x * std::cos(degrees * PI / 180),
                            e.centre.y + e.half_y * std::sin(degrees * PI / 180)};
            };
            // Comparing end points catches a wrong pairing of start and direction that the numbers
            // alone might hide. For a reversed arc the primitive's start is the source's last
            // point.
            const EllipticArc image = transformed(r.m, r.source);
            const Vec2 first = point_on(image, image.start);
            const Vec2 last = point_on(image, image.start + image.span);
            expect_near(at(e.start), e.reversed ? last : first, 1e-12, r.label);
            expect_near(at(e.start + e.sweep), e.reversed ? first : last, 1e-12, r.label);
        }
        // The condition on m.a leaves out the map that flattens x: its image has no inverse, which
        // the helper requires. A whole source is checked as closed, so its last chord counts too.
        if (r.shape == CurveShape::Points && r.m.a != 0) {
            expect_follows(placed.points, is_whole(r.source), transformed(r.m, r.source), r.label);
        }
    }
    // The mirrored case is exact, not merely close.
    const PlacedCurve exact = place_curve(arc, mirror);
    // Strict equality, since even a detour through radians could leave 100 or 70 off in the last
    // digits.
    EXPECT_EQ(exact.ellipse.start, 100);
    EXPECT_EQ(exact.ellipse.sweep, 70);
}

} // namespace
