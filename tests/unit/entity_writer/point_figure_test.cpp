/*
 * Checks the geometry that a point's display mode and size turn into, and how a size setting
 * becomes a length. The table pairs modes with the expected dot, line segments, circle and square,
 * all about one point, and the loop compares the computed figure with it piece by piece. Rotation
 * and the size rule are checked apart from the table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "entity_writer/point_figure.h"
#include "geometry_checks.h"

using namespace qm;
using qm::test::expect_near;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------------------------
// POINT figures

TEST(PointFigure, ModesAndSizes) {
    const Vec2 at{100, 50};
    using Segments = std::vector<std::pair<Vec2, Vec2>>;
    // The values add up: 100 is 64 + 32 + 4, so it has the square, the circle and the tick of mode
    // 4 together.
    struct Row {
        std::int32_t mode;
        bool dot;
        Segments segments;
        double circle;
        bool square;
    } rows[] = {
        {0, true, {}, 0, false},
        {1, false, {}, 0, false},
        {2, false, {{{95, 50}, {105, 50}}, {{100, 45}, {100, 55}}}, 0, false},
        {3, false, {{{95, 45}, {105, 55}}, {{95, 55}, {105, 45}}}, 0, false},
        {4, false, {{{100, 50}, {100, 55}}}, 0, false},
        {32, true, {}, 5, false},
        {33, false, {}, 5, false},
        {34, false, {{{95, 50}, {105, 50}}, {{100, 45}, {100, 55}}}, 5, false},
        {65, false, {}, 0, true},
        {100, false, {{{100, 50}, {100, 55}}}, 5, true},
        {5, true, {}, 0, false},   // not a mode: a dot
        {-1, true, {}, 0, false},  // nor this
        {128, true, {}, 0, false}, // nor this
    };
    for (const Row& r : rows) {
        // With size 10 the figure reaches 5 to either side of the point, which gives the 95 and
        // 105 in the rows.
        const PointFigure f = point_figure(r.mode, 10, at);
        const std::string label = "mode " + std::to_string(r.mode);
        EXPECT_EQ(f.dot, r.dot) << label;
        expect_near(f.centre, at, 0, label);
        // A wrong count has to stop the test here, because the loop below indexes both lists.
        ASSERT_EQ(f.segments.size(), r.segments.size()) << label;
        for (size_t i = 0; i < r.segments.size(); ++i) {
            expect_near(f.segments[i].from, r.segments[i].first, 1e-12, label);
            expect_near(f.segments[i].to, r.segments[i].second, 1e-12, label);
        }
        EXPECT_EQ(f.circle_radius, r.circle) << label;
        ASSERT_EQ(f.square.size(), r.square ? 4u : 0u) << label;
        if (r.square) {
            expect_near(f.square[0], {95, 45}, 1e-12, label);
            expect_near(f.square[2], {105, 55}, 1e-12, label);
        }
    }
    // The figure turns about the point: a tick turned a quarter points left.
    const PointFigure turned = point_figure(4, 10, at, 90);
    expect_near(turned.segments[0].to, {95, 50}, 1e-12, "turned tick");

    // A positive size is a length and is used as it is. Zero means 5 % of the first extent, 200,
    // and a negative size is a percentage of the second, 300. NaN and minus infinity give the same
    // 10 as zero.
    EXPECT_EQ(point_figure_size(2.5, 200, 300), 2.5);
    EXPECT_EQ(point_figure_size(0, 200, 300), 10);   // 5 % of the drawing's height
    EXPECT_EQ(point_figure_size(-10, 200, 300), 30); // 10 % of the viewport's
    EXPECT_EQ(point_figure_size(NaN, 200, 300), 10);
    EXPECT_EQ(point_figure_size(-INF, 200, 300), 10);
}

} // namespace
