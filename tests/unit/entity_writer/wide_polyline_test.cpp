#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "drawn_shapes.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/polyline.h"
#include "entity_writer/wide_polyline.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using test::draw;
using test::entity_of;
using test::Scene;

namespace {

double distance_to(Point2 p, Point2 centre) {
    return std::hypot(p.x - centre.x, p.y - centre.y);
}

} // namespace

TEST(WidePolyline, WidePolylinesAreFilledBandsMitredAtTheirVertices) {
    Scene s;
    // An L of width 2: the outer corner at (11, -1), the inner at (9, 1), shared by both bands.
    const Point2 corner[] = {{0, 0}, {10, 0}, {10, 10}};
    dxf::LwPolylineFields l{corner, 0, {}, 0, {}, 2};
    PrimitiveList list;
    EXPECT_EQ(draw(draw_lwpolyline, entity_of(l), s.context, &list),
              "polygon x1=\"0\" y1=\"-1\" x2=\"9\" y2=\"-1\" x3=\"11\" y3=\"1\" x4=\"0\" y4=\"1\" "
              "closed=\"true\"\n"
              "polygon x1=\"9\" y1=\"-1\" x2=\"9\" y2=\"-10\" x3=\"11\" y3=\"-10\" x4=\"11\" "
              "y4=\"1\" closed=\"true\"");
    for (const Primitive& p : list.items) {
        EXPECT_EQ(p.style.filling, Filling::Solid);
        EXPECT_EQ(p.style.line_weight, LineWeight::None);
    }

    // Closed, per-vertex widths of a POLYLINE: every band ends where the next one begins, the
    // closing vertex too, so no gap shows at any corner.
    const Point2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Point2 widths[] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    dxf::PolylineFields ring{square, 0, {}, 1, widths};
    draw(draw_polyline, entity_of(ring), s.context, &list);
    ASSERT_EQ(list.items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        std::span<const Point2> a = points_of(list, list.items[i]);
        std::span<const Point2> b = points_of(list, list.items[(i + 1) % 4]);
        ASSERT_EQ(a.size(), 4u);
        // a: left start, left end, right end, right start; b likewise.
        EXPECT_EQ(a[1].x, b[0].x) << i;
        EXPECT_EQ(a[1].y, b[0].y) << i;
        EXPECT_EQ(a[2].x, b[3].x) << i;
        EXPECT_EQ(a[2].y, b[3].y) << i;
    }

    // A tapered bulge: a half-circle band from width 0 to 2 about (5, 0), then a segment with
    // no width drawn as a line.
    const Point2 bent[] = {{0, 0}, {10, 0}, {20, 0}};
    const double bulges[] = {1, 0, 0};
    const Point2 taper[] = {{0, 2}, {0, 0}, {0, 0}};
    dxf::LwPolylineFields arc{bent, 0, bulges, 0, taper};
    draw(draw_lwpolyline, entity_of(arc), s.context, &list);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].style.filling, Filling::Solid);
    EXPECT_EQ(list.items[1].style.filling, Filling::None);
    EXPECT_EQ(list.items[1].style.line_weight, LineWeight::Thin);
    std::span<const Point2> band = points_of(list, list.items[0]);
    const size_t half = band.size() / 2;
    ASSERT_GE(half, 12u);
    EXPECT_NEAR(distance_to(band[0], {5, 0}), 5, 1e-9);        // no width at the start
    EXPECT_NEAR(distance_to(band[half - 1], {5, 0}), 4, 1e-9); // inner edge at the end
    EXPECT_NEAR(distance_to(band[half], {5, 0}), 6, 1e-9);     // outer edge at the end
    for (Point2 p : band) {
        EXPECT_GE(distance_to(p, {5, 0}), 4 - 1e-9);
        EXPECT_LE(distance_to(p, {5, 0}), 6 + 1e-9);
    }

    // A segment shorter than the width between two turns the same way: mitred inner corners
    // would cross and fold its band (a hole under the even-odd fill); they stay square.
    const Point2 u_turn[] = {{0, 0}, {10, 0}, {10, 0.5}, {0, 0.5}};
    dxf::LwPolylineFields u{u_turn, 0, {}, 0, {}, 1};
    draw(draw_lwpolyline, entity_of(u), s.context, &list);
    ASSERT_EQ(list.items.size(), 3u);
    std::span<const Point2> middle = points_of(list, list.items[1]);
    ASSERT_EQ(middle.size(), 4u);
    EXPECT_LT(middle[1].y, middle[0].y); // up the drawing, down the element, on both edges
    EXPECT_LT(middle[2].y, middle[3].y);

    // Turning back on itself the miter would be a spike: it is cut off near the vertex.
    const Point2 hairpin[] = {{0, 0}, {10, 0}, {0, 0.1}};
    dxf::LwPolylineFields back{hairpin, 0, {}, 0, {}, 1};
    draw(draw_lwpolyline, entity_of(back), s.context, &list);
    for (Point2 p : list.points) EXPECT_LE(p.x, 10 + MITER_LIMIT * 0.5) << p.y;
}

// A huge bulge is cut as finely as the run's tolerance asks, like every other curve: under the
// tolerance of a huge drawing it makes a few hundred points, not the cap of each arc.
TEST(WidePolyline, ArcBandsFollowTheRunsTolerance) {
    const Point2 ends[] = {{0, 0}, {1, 0}};
    const double bulges[] = {1e6, 0};
    const Point2 widths[] = {{0.5, 0.5}, {0.5, 0.5}};
    auto points_at = [&](double tolerance) {
        PrimitiveList list;
        add_wide_polyline(list, ends, bulges, widths, false, Affine2{}, tolerance, Style{});
        return list.points.size();
    };
    const size_t fine = points_at(0.05);
    const size_t coarse = points_at(1e3);
    EXPECT_LT(coarse, 1000u);
    EXPECT_LT(coarse * 10, fine);
}
