#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawn_shapes.h"
#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/ellipse.h"
#include "rendered.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using test::Attributes;
using test::check_rows;
using test::draw;
using test::entity_of;
using test::render_entity;
using test::Rendered;
using test::Scene;

namespace {

const std::string THIN = style_text(STYLE_THIN);
// The text of 1e308: a one and 308 zeros.
const std::string E308 = "1" + std::string(308, '0');

} // namespace

TEST(WriteEllipse, AxisParallelBoundingBox) {
    using F = dxf::EllipseFields;
    auto ellipse = [](std::string x, std::string y, std::string height, std::string width) {
        return Attributes{
            {"x", x},       {"y", y}, {"height", height}, {"width", width}, {"antialias", "false"},
            {"style", THIN}};
    };
    check_rows<F>(
        write_ellipse, "ellipse",
        {
            {"horizontal major axis", F{.major_x = 10, .ratio = 0.5},
             ellipse("-10", "-5", "10", "20")},
            {"defaults", F{}, ellipse("-1", "-1", "2", "2")},
            {"vertical major axis", F{.x = 3, .y = 4, .major_x = 0, .ratio = 0.5},
             ellipse("3", "-4", "0", "0")},
            {"major axis towards -X", F{.major_x = -10, .ratio = 0.5},
             ellipse("10", "5", "-10", "-20")},
            // (a + a) * k keeps the smallest subnormal that a * k alone rounds away.
            {"doubling before the ratio",
             F{.major_x = std::numeric_limits<double>::denorm_min(), .ratio = 0.5},
             ellipse("-0." + std::string(323, '0') + "5", "-0", "0." + std::string(323, '0') + "5",
                     "0." + std::string(322, '0') + "1")},
            {"doubled axis overflows", F{.major_x = 1e308, .ratio = 0.5},
             ellipse("-" + E308, "-5" + std::string(307, '0'), "inf", "inf"), true},
        });
}

TEST(FullShapes, EllipsesKeepTheirAxisDirectionAndParameters) {
    Scene s;
    constexpr double PI = std::numbers::pi;
    // A vertical major axis is still an upright ellipse, not a box of no width.
    EXPECT_EQ(
        draw(draw_ellipse, entity_of(dxf::EllipseFields{0, 0, 0, 0.5, 4, 0, 2 * PI}), s.context),
        R"(ellipse x="-2" y="-4" height="8" width="4")");
    // The upper half of a horizontal one.
    EXPECT_EQ(draw(draw_ellipse, entity_of(dxf::EllipseFields{0, 0, 4, 0.5, 0, 0, PI}), s.context),
              R"(arc x="-4" y="-2" width="8" height="4" start="0" angle="180")");
    // About -Z the parameter runs clockwise: the lower half.
    EXPECT_EQ(
        draw(draw_ellipse, entity_of(dxf::EllipseFields{0, 0, 4, 0.5, 0, 0, PI}, true), s.context),
        R"(arc x="-4" y="-2" width="8" height="4" start="180" angle="180")");

    // Tilted by 30 degrees, a quarter: points on the true curve, ends at the parameters.
    const double c = std::cos(PI / 6), sn = std::sin(PI / 6);
    PrimitiveList list;
    draw(draw_ellipse, entity_of(dxf::EllipseFields{1, 2, 6 * c, 0.5, 6 * sn, 0, PI / 2}),
         s.context, &list);
    ASSERT_EQ(list.items.size(), 1u);
    ASSERT_EQ(list.items[0].kind, PrimitiveKind::Polygon);
    EXPECT_FALSE(list.items[0].closed);
    std::span<const Point2> points = points_of(list, list.items[0]);
    for (const Point2& p : points) {
        // Back in the ellipse's own axes (drawing's y up), on x^2/36 + y^2/9 = 1.
        const double dx = p.x - 1, dy = -p.y - 2;
        const double u = dx * c + dy * sn, v = -dx * sn + dy * c;
        EXPECT_NEAR(u * u / 36 + v * v / 9, 1, 1e-9);
        EXPECT_GE(v, -1e-9);
        EXPECT_GE(u, -1e-9);
    }
    EXPECT_NEAR(points.front().x, 1 + 6 * c, 1e-9);
    EXPECT_NEAR(points.back().x, 1 - 3 * sn, 1e-9);
}
