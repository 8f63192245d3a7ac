/*
 * Checks the curve type on its own: creation puts the knots in ascending order, and evaluation
 * gives exact points for a polyline.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "entity_writer/spline_curve.h"

using namespace qm;
using dxf::Point2;

TEST(SplineCurve, SortsTheKnotsAndGivesTheDomain) {
    CurveOrBreach made =
        SplineCurve::create(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, {4, 3, 3, 1, 0, 0, 0});
    ASSERT_TRUE(std::holds_alternative<SplineCurve>(made));
    const SplineCurve& curve = std::get<SplineCurve>(made);
    EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 0, 1, 3, 3, 4}));
    // With degree 2 and four control points the domain runs from sorted knot 2 to sorted knot 4,
    // here 0 to 3. The last knot, 4, lies outside it.
    ParameterRange range = parameter_range(curve);
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 3);
}

TEST(SplineCurve, LinearEvaluationLiesOnTheSegments) {
    CurveOrBreach made = SplineCurve::create(1, {{0, 0}, {10, 0}, {10, 10}}, {0, 0, 1, 2, 2});
    const SplineCurve& curve = std::get<SplineCurve>(made);
    DeBoorWork work;
    // A quarter along the first segment gives 2.5. At 1.5 the point is halfway up the second.
    Point2 a = evaluate_at(curve, 0.25, work);
    Point2 b = evaluate_at(curve, 1.5, work);
    Point2 joint = evaluate_at(curve, 1, work);
    EXPECT_EQ(a.x, 2.5);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.y, 5);
    EXPECT_EQ(joint.x, 10);
    EXPECT_EQ(joint.y, 0);
}
