#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "drawn_shapes.h"
#include "entity_writer/fit_curve.h"
#include "entity_writer/geometry.h"
#include "entity_writer/spline.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using test::draw;
using test::entity_of;
using test::Scene;

TEST(FitCurve, RunsThroughEveryFitPointSmoothlyAndStraightWhereTheyAreInLine) {
    const Point2 wave[] = {{0, 0}, {1, 1}, {2, 0}, {3, -1}, {4, 0}};
    std::vector<Vec2> out;
    append_fit_curve_points(out, wave, false, scaling(10, 10));
    // Each fit point appears, in order, exactly where the map puts it.
    size_t next = 0;
    for (Vec2 p : out)
        if (next < std::size(wave) && p.x == 10 * wave[next].x && p.y == 10 * wave[next].y) ++next;
    EXPECT_EQ(next, std::size(wave));
    // By symmetry the curve's middle point is the middle fit point, and between the first two
    // it bulges above their chord (the curve is smooth, not the polygon).
    bool above = false;
    for (Vec2 p : out)
        if (p.x > 0 && p.x < 10 && p.y > p.x + 0.5) above = true;
    EXPECT_TRUE(above);
    // Neighbouring points are close enough for the tolerance: no chord of 10 units.
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_LT(std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y), 2.0);

    const Point2 line[] = {{0, 0}, {1, 2}, {1, 2}, {3, 6}};
    out.clear();
    append_fit_curve_points(out, line, false);
    for (Vec2 p : out) EXPECT_NEAR(p.y, 2 * p.x, 1e-12);
    EXPECT_EQ(out.size(), 3u); // in line: no bend, no points between

    // A tight zigzag asks for far more chords than any curve is given.
    std::vector<Point2> zigzag;
    for (int i = 0; i < 2000; ++i) zigzag.push_back({i * 1e-3, i % 2 == 0 ? 0.0 : 1e3});
    out.clear();
    append_fit_curve_points(out, zigzag, false);
    EXPECT_LE(out.size(), zigzag.size() + MAX_CURVE_SEGMENTS);
    EXPECT_GT(out.size(), zigzag.size() + MAX_CURVE_SEGMENTS / 2);

    const Point2 broken[] = {{0, 0}, {std::nan(""), 1}};
    out.clear();
    append_fit_curve_points(out, broken, false);
    EXPECT_TRUE(out.empty());

    // A SPLINE of fit points only goes through them; one with control points as before.
    Scene s;
    dxf::SplineFields spline;
    spline.degree = 3;
    spline.fit_points = wave;
    PrimitiveList list;
    draw(draw_spline, entity_of(spline), s.context, &list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(points_of(list, list.items[0]).back().x, 4);
}
