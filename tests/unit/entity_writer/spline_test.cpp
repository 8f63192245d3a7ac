/*
 * Drives write_spline from raw degree, control points and knots to the finished polygon node, and
 * checks how the curve is sampled. The helpers build an entity over the input's lists, render it,
 * and read back samples and trailing attributes. Expected sample counts mostly come from repeating
 * the stepping with the same floating-point additions, because rounding decides whether a domain
 * gives 100 or 101 samples. Further tests cover knot vectors that are sorted, repeated, very
 * narrow or overflowing, and the order in which broken preconditions are reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dxf/reader.h"
#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/spline.h"
#include "entity_writer/spline_curve.h"
#include "number_text.h"
#include "reader_helpers.h"
#include "rendered.h"
#include "test_support.h"

using namespace qm;
using dxf::Point2;

namespace {

// Owns the lists that the entity only views. A valid input has more control points than its
// degree, and control points + degree + 1 knots.
struct SplineInput {
    std::int32_t degree = 1;
    std::vector<Point2> control_points;
    std::vector<double> knots;
};

// The entity views the input's lists, which must outlive it.
dxf::DxfEntity spline_entity(const SplineInput& in) {
    return dxf::DxfEntity{dxf::SplineFields{in.degree, in.knots, in.control_points}, "2F"};
}

// Rendering ends before this returns, so a braced temporary passed as the input lives long enough
// for the entity's views. A refusal is recorded as a non-fatal failure and the node is still
// returned, so tests that expect a refusal call render_entity themselves.
test::Rendered polygon_of(const SplineInput& in) {
    test::Rendered node = test::render_entity(write_spline, spline_entity(in));
    if (node.refusal) ADD_FAILURE() << "breach: " << *node.refusal;
    return node;
}

// A missing attribute gives a text that equals no coordinate, so comparisons fail with a readable
// message instead of dereferencing an empty optional.
std::string attr(const test::Rendered& node, const std::string& name) {
    return std::string(node.attribute(name).value_or("<absent>"));
}

// Each sample is an x and a y attribute, and three more close the list: 203 attributes mean 100
// samples. The node must have at least those three, or the unsigned subtraction wraps.
size_t sample_count(const test::Rendered& node) {
    return (node.attribute_count() - 3) / 2;
}

// The sample parameters as the writer reaches them: repeated addition of the step.
std::vector<double> parameters(double start, double end) {
    std::vector<double> ts;
    double step = (end - start) / 100;
    // The end is excluded, and rounding in the sums decides the count: 0 to 1 gives 100 values,
    // but 0 to 3 gives 101. The loop ends only if adding the step changes t, so the narrow-domain
    // test states its counts directly.
    for (double t = start; end > t; t += step) ts.push_back(t);
    return ts;
}

void expect_open_tail(const test::Rendered& node) {
    size_t n = node.attribute_count();
    // A failed assertion leaves only this helper, not the calling test, but it keeps the indices
    // below from wrapping.
    ASSERT_GE(n, 3u);
    EXPECT_EQ(node.attribute_name(n - 3), "closed");
    EXPECT_EQ(node.attribute_value(n - 3), "false");
    EXPECT_EQ(node.attribute_name(n - 2), "antialias");
    EXPECT_EQ(node.attribute_value(n - 2), "false");
    EXPECT_EQ(node.attribute_name(n - 1), "style");
    EXPECT_EQ(node.attribute_value(n - 1), style_text(STYLE_THIN));
}

} // namespace

TEST(SplineWriter, HundredSamplesOverTheUnitDomain) {
    // Degree 1 on these knots has the domain 0 to 1, so the step is 0.01 and x is ten times the
    // parameter.
    test::Rendered node = polygon_of({1, {{0, 0}, {10, 0}}, {0, 0, 1, 1}});
    EXPECT_EQ(node.name(), "polygon");
    ASSERT_EQ(sample_count(node), 100u);
    EXPECT_EQ(node.attribute_name(0), "x1");
    EXPECT_EQ(attr(node, "x1"), "0");
    EXPECT_EQ(attr(node, "x2"), "0.1");
    EXPECT_EQ(attr(node, "x3"), "0.2");
    for (int k = 1; k <= 100; ++k) EXPECT_EQ(attr(node, "y" + std::to_string(k)), "-0") << k;

    // Adds 0.01 ninety-nine times instead of multiplying, so that the rounding error matches the
    // writer's to the last digit.
    double t = 0;
    for (int i = 0; i < 99; ++i) t += 0.01;
    std::string x100 = format_number(t * 10);
    EXPECT_GT(t * 10, 9.9); // a little above 9.9, so it needs all its shortest digits
    EXPECT_NE(x100, "9.9");
    EXPECT_EQ(attr(node, "x100"), x100);
    EXPECT_EQ(attr(node, "x101"), "<absent>"); // the end point (10, 0) is never sampled
    expect_open_tail(node);
}

TEST(SplineWriter, RoundingAddsAHundredAndFirstSampleJustBelowTheEnd) {
    // The domain is 0 to 3 and the step 0.03. A hundred additions end just under 3, so one more
    // sample is taken, almost on the last control point (0, 10).
    test::Rendered node = polygon_of({1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 1, 2, 3, 3}});
    ASSERT_EQ(sample_count(node), 101u);
    std::string x101 = attr(node, "x101");
    // rfind from position 0 tests the prefix. The tiny x must be written as a plain decimal, with
    // neither an exponent nor a minus sign.
    EXPECT_EQ(x101.rfind("0.0000000000000", 0), 0u) << x101;
    EXPECT_EQ(x101.find_first_of("eE-"), std::string::npos) << x101;
    EXPECT_GT(std::stod(x101), 0.0);
    EXPECT_EQ(attr(node, "y101"), "-10");
    expect_open_tail(node);
}

TEST(SplineWriter, DegreeZeroGivesTheControlPointOfEachSpan) {
    SplineInput in{0, {{1, 2}, {3, 4}}, {0, 1, 2}};
    test::Rendered node = polygon_of(in);
    std::vector<double> ts = parameters(0, 2);
    ASSERT_EQ(sample_count(node), ts.size());
    for (size_t i = 0; i < ts.size(); ++i) {
        std::string k = std::to_string(i + 1);
        // Degree 0 has no blending: the first point holds for parameters below 1 and the second
        // from 1 on. Comparing the accumulated parameter itself keeps the test right whichever
        // side of 1 rounding puts it.
        EXPECT_EQ(attr(node, "x" + k), ts[i] < 1 ? "1" : "3") << k;
        EXPECT_EQ(attr(node, "y" + k), ts[i] < 1 ? "-2" : "-4") << k;
    }
}

TEST(SplineWriter, CubicOnTheBezierKnotsFollowsTheBernsteinForm) {
    std::vector<Point2> p = {{0, 0}, {1, 3}, {4, 3}, {6, -2}};
    test::Rendered node = polygon_of({3, p, {0, 0, 0, 0, 1, 1, 1, 1}});
    std::vector<double> ts = parameters(0, 1);
    ASSERT_EQ(sample_count(node), 100u);
    EXPECT_EQ(attr(node, "x1"), "0");
    EXPECT_EQ(attr(node, "y1"), "-0");
    for (size_t i = 0; i < ts.size(); ++i) {
        double t = ts[i], s = 1 - t;
        // The four cubic Bernstein weights, which sum to 1. With four zeros and four ones as
        // knots, the spline is the single Bezier curve on these points.
        double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
        double x = 0, y = 0;
        for (int j = 0; j < 4; ++j) x += b[j] * p[j].x, y += b[j] * p[j].y;
        std::string k = std::to_string(i + 1);
        // The direct sum rounds differently from the writer's evaluation, so the values are
        // compared within a tolerance and not as text.
        EXPECT_NEAR(std::stod(attr(node, "x" + k)), x, 1e-12) << k;
        EXPECT_NEAR(std::stod(attr(node, "y" + k)), -y, 1e-12) << k;
    }
    EXPECT_LT(std::stod(attr(node, "x100")), 6.0); // the last control point is never met
}

TEST(SplineWriter, DescendingKnotsAreSortedFirst) {
    std::vector<Point2> p = {{0, 0}, {2, 5}, {7, 1}, {9, 9}, {3, 3}};
    test::Rendered ascending = polygon_of({2, p, {0, 0, 0, 1, 2, 3, 3, 3}});
    test::Rendered descending = polygon_of({2, p, {3, 3, 3, 2, 1, 0, 0, 0}});
    // Guards the comparison below: two nodes without samples would also have equal texts.
    ASSERT_GE(sample_count(ascending), 100u);
    EXPECT_EQ(descending.attribute_text(), ascending.attribute_text());
}

TEST(SplineWriter, AllKnotsEqualGiveNoSamples) {
    // The domain runs from 2 to 2, so no parameter lies below its end. That is a valid input and
    // not a refusal: just the trailing attributes remain.
    test::Rendered node = polygon_of({1, {{0, 0}, {10, 0}}, {2, 2, 2, 2}});
    EXPECT_EQ(node.attribute_count(), 3u);
    expect_open_tail(node);
}

TEST(SplineWriter, RepeatedInteriorKnotsAreSteppedOver) {
    std::vector<Point2> p = {{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}};
    // The two knots at 1 enclose a span of zero width. Evaluating in that span would divide by
    // zero, which the finiteness check below would show.
    test::Rendered node = polygon_of({2, p, {0, 0, 0, 1, 1, 2, 2, 2}});
    std::vector<double> ts = parameters(0, 2);
    ASSERT_EQ(sample_count(node), ts.size());
    // Stops before the last three attributes, whose values are words that stod can't parse.
    for (size_t i = 0; i < node.attribute_count() - 3; ++i)
        EXPECT_TRUE(std::isfinite(std::stod(std::string(node.attribute_value(i))))) << i;
    // A double knot in degree 2 makes the curve pass through the control point between.
    for (size_t i = 0; i < ts.size(); ++i) {
        // Adding 0.02 repeatedly need not land on 1 exactly, so the check applies just to a sample
        // that does.
        if (ts[i] != 1) continue;
        std::string k = std::to_string(i + 1);
        EXPECT_EQ(attr(node, "x" + k), "2");
        EXPECT_EQ(attr(node, "y" + k), "-0");
    }
}

TEST(SplineWriter, ThousandsOfControlPoints) {
    SplineInput in;
    in.degree = 3;
    for (int i = 0; i < 4000; ++i) in.control_points.push_back({i * 1.0, (i % 2) * 1.0});
    // Makes 4000 + 3 + 1 = 4004 knots: four zeros, then 1 to 3996, then 3997 four times. The
    // domain is therefore 0 to 3997.
    for (int i = 0; i < 4004; ++i) in.knots.push_back(i < 4 ? 0 : i > 3999 ? 3997 : i - 3);
    test::Rendered node = polygon_of(in);
    EXPECT_EQ(sample_count(node), parameters(0, 3997).size());
}

TEST(SplineWriter, HighDegreeUsesALargerWorkingArray) {
    // Degree p on p + 1 control points is a Bezier curve: at t = 0 it starts at the first
    // point. The highest degree allowed is converted like any other.
    for (int degree : {20, static_cast<int>(MAX_SPLINE_DEGREE)}) {
        SCOPED_TRACE(degree);
        SplineInput in;
        in.degree = degree;
        for (int i = 0; i <= degree; ++i) in.control_points.push_back({i * 1.0, 1});
        // degree + 1 zeros followed by as many ones: for degree 20 that is 42 knots for 21 control
        // points.
        for (int i = 0; i < 2 * (degree + 1); ++i) in.knots.push_back(i <= degree ? 0 : 1);
        test::Rendered node = polygon_of(in);
        ASSERT_EQ(sample_count(node), 100u);
        EXPECT_EQ(attr(node, "x1"), "0");
        // All control points have y = 1, and the blending weights sum to 1, so y stays 1 along the
        // whole curve and is written negated.
        EXPECT_EQ(attr(node, "y50"), "-1");
    }
}

TEST(SplineWriter, NarrowDomainsEnd) {
    // A domain one unit in the last place wide: the step is too small to move the parameter.
    double u = 1e300;
    double up = std::nextafter(u, std::numeric_limits<double>::infinity());
    test::Rendered one = polygon_of({1, {{0, 0}, {10, 0}}, {u, u, up, up}});
    // The first sample is taken at the start. The writer must then stop by itself, because start
    // plus step rounds back to start.
    EXPECT_EQ(sample_count(one), 1u);
    EXPECT_EQ(attr(one, "x1"), "0");

    // Sixty units wide: each step of 0.6 units rounds up to one unit.
    double end = u;
    for (int i = 0; i < 60; ++i) end = std::nextafter(end, std::numeric_limits<double>::infinity());
    test::Rendered sixty = polygon_of({1, {{0, 0}, {10, 0}}, {u, u, end, end}});
    // Sixty samples and not a hundred, since the parameter moves by a whole unit each time and
    // reaches the end sooner.
    EXPECT_EQ(sample_count(sixty), 60u);
}

TEST(SplineWriter, HugeKnotsOverflowIntoNonFiniteValues) {
    // The guard in the driver leaves such a node out.
    test::Rendered node = polygon_of(
        {2, {{0, 0}, {1, 1}, {2, 0}}, {-1.7e308, -1.7e308, 1e308, 1.1e308, 1.7e308, 1.7e308}});
    EXPECT_TRUE(node.left_out);
}

// An input that breaks one or more preconditions, with the exact refusal text for the one reported
// first.
struct BreachCase {
    const char* name;
    SplineInput input;
    const char* text;
};

TEST(SplineWriter, NamesTheFirstBrokenPrecondition) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Point2> four = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    // Rows with several faults fix the order of the checks: the degree's sign and limit, then the
    // number of control points, then the number of knots, and after that NaN knots and coordinate
    // magnitudes. The expected knot count is control points + degree + 1, so four points of degree
    // 2 need 7.
    std::vector<BreachCase> cases = {
        {"negative degree", {-1, four, {0, 0, 1, 1}}, "Negative degree for curve"},
        {"negative degree before the rest", {-2, {}, {nan}}, "Negative degree for curve"},
        {"no control points", {1, {}, {}}, "Too few control points for curve"},
        {"as many control points as the degree",
         {3, {{0, 0}, {1, 1}, {2, 0}}, {0, 0, 0, 1, 1, 1}},
         "Too few control points for curve"},
        {"wrong knot count",
         {2, four, {0, 0, 0, 1, 1, 1}},
         "Invalid number of knots, got 6, expected 7"},
        {"cubic one knot short",
         {3, four, {0, 0, 0, 0, 1, 1, 1}},
         "Invalid number of knots, got 7, expected 8"},
        {"knot count before NaN",
         {1, four, {nan, 0}},
         "Invalid number of knots, got 2, expected 6"},
        {"NaN knot", {1, four, {0, 0, 1, nan, 2, 2}}, "Knot value is not a number"},
        {"degree above the limit before the rest",
         {65, four, {nan}},
         "Degree 65 is above the highest supported, 64"},
        {"highest 16-bit degree",
         {32767, {}, {}},
         "Degree 32767 is above the highest supported, 64"},
        // Samples of such points would be hundreds of characters each.
        {"subnormal control point",
         {1, {{0, 1e-310}, {1, 1}}, {0, 0, 1, 1}},
         "Control point coordinate 1e-310 is outside the supported magnitudes, 1e-20 to 1e20"},
        {"huge control point",
         {1, {{0, 0}, {-2e20, 1}}, {0, 0, 1, 1}},
         "Control point coordinate -2e+20 is outside the supported magnitudes, 1e-20 to 1e20"},
        {"knot count before the magnitudes",
         {1, {{1e300, 0}, {1, 1}}, {0, 1}},
         "Invalid number of knots, got 2, expected 4"},
    };
    for (const BreachCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::Rendered written = test::render_entity(write_spline, spline_entity(c.input));
        EXPECT_EQ(written.refusal, c.text);
        // A refused spline must leave no partly written primitive behind.
        EXPECT_EQ(written.primitive_count, 0u);
    }
}

TEST(SplineWriter, DrawsControlPointsAtTheEndsOfTheSupportedMagnitudes) {
    // Both limits are inclusive. Zero of either sign is accepted too, although it is smaller than
    // 1e-20.
    for (double v : {1e-20, -1e-20, 1e20, -1e20, 0.0, -0.0}) {
        SCOPED_TRACE(v);
        test::Rendered node = polygon_of({1, {{v, 1}, {1, v}}, {0, 0, 1, 1}});
        EXPECT_FALSE(node.left_out);
        EXPECT_EQ(sample_count(node), 100u);
    }
    // Infinite points are the range guard's to leave out, as before.
    double inf = std::numeric_limits<double>::infinity();
    // Infinity passes the magnitude check without a refusal, which polygon_of would report as a
    // failure; the node is left out afterwards.
    EXPECT_TRUE(polygon_of({1, {{inf, 1}, {1, 1}}, {0, 0, 1, 1}}).left_out);
}
