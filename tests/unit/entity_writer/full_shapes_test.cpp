// The geometry of the full conversion's writers: object coordinate systems, bulges and closed
// polylines, true ellipses, outlines, leaders, points and curves through fit points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "dxf/reader.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/face3d.h"
#include "entity_writer/fit_curve.h"
#include "entity_writer/leader.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/point.h"
#include "entity_writer/polyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/spline.h"
#include "entity_writer/trace.h"
#include "primitive_sink.h"

using namespace qm;
using dxf::DxfEntity;
using dxf::Point2;

namespace {

// A drawing whose first extras record mirrors through the extrusion (0, 0, -1).
struct Scene {
    dxf::DxfDrawing drawing;
    DrawContext context;
    Scene() {
        drawing.extras.push_back({1, 0, 0, 0, -1});
        context.drawing = &drawing;
    }
};

template <class Fields> DxfEntity entity_of(Fields fields, bool mirrored = false) {
    DxfEntity e{fields, {}};
    if (mirrored) e.common.extras = 1;
    return e;
}

// Each primitive as its element name and its geometry, the style and antialias left out.
std::string shapes(const PrimitiveList& list) {
    std::string all, buffer;
    for (const Primitive& p : list.items) {
        std::string attrs(render_attributes(buffer, p, list));
        attrs = attrs.substr(0, attrs.find(" antialias="));
        if (!all.empty()) all += '\n';
        all += std::string(element_name(p.kind)) + attrs;
    }
    return all;
}

std::string draw(DrawWriter writer, const DxfEntity& entity, const DrawContext& context,
                 PrimitiveList* kept = nullptr) {
    PrimitiveList list;
    writer(entity, context, list);
    std::string text = list.refusal ? "refused: " + *list.refusal : shapes(list);
    if (kept != nullptr) *kept = std::move(list);
    return text;
}

double distance_to(Point2 p, Point2 centre) {
    return std::hypot(p.x - centre.x, p.y - centre.y);
}

} // namespace

TEST(FullShapes, MirroredExtrusionTurnsCirclesArcsAndCornersExactly) {
    Scene s;
    // 10 -> 80 counter-clockwise about -Z is 100 -> 170 counter-clockwise in the world.
    EXPECT_EQ(draw(draw_arc, entity_of(dxf::ArcFields{10, 20, 5, 10, 80, 0}, true), s.context),
              R"(arc x="-15" y="-25" width="10" height="10" start="100" angle="70")");
    // A sweep across 0: 300 -> 30 is 150 -> 240.
    EXPECT_EQ(draw(draw_arc, entity_of(dxf::ArcFields{0, 0, 1, 300, 30, 0}, true), s.context),
              R"(arc x="-1" y="-1" width="2" height="2" start="150" angle="90")");
    EXPECT_EQ(draw(draw_circle, entity_of(dxf::CircleFields{10, 20, 5, 0}, true), s.context),
              R"(ellipse x="-15" y="-25" height="10" width="10")");
    dxf::SolidFields solid{{{1, 0}, {2, 0}, {1, 1}, {2, 1}}, 0};
    EXPECT_EQ(
        draw(draw_solid, entity_of(solid, true), s.context),
        R"(polygon x1="-1" y1="-0" x2="-2" y2="-0" x3="-2" y3="-1" x4="-1" y4="-1" closed="true")");
    dxf::TraceFields trace{{{0, 0}, {4, 0}, {2, 3}, {2, 3}}, 0};
    EXPECT_EQ(draw(draw_trace, entity_of(trace), s.context),
              R"(polygon x1="0" y1="-0" x2="4" y2="-0" x3="2" y3="-3" closed="true")");
}

TEST(FullShapes, BulgesDrawTheirArcsWithinTheToleranceAndMirrorWithTheExtrusion) {
    Scene s;
    // Two vertices with bulges 1, closed: the circle of diameter 10 about (5, 0).
    const Point2 vertices[] = {{0, 0}, {10, 0}};
    const double bulges[] = {1, 1};
    dxf::LwPolylineFields circle{vertices, 0, bulges, 1};
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "upright");
        PrimitiveList list;
        draw_lwpolyline(entity_of(circle, mirrored), s.context, list);
        ASSERT_EQ(list.items.size(), 1u);
        ASSERT_TRUE(list.items[0].closed);
        std::span<const Point2> points = points_of(list, list.items[0]);
        ASSERT_GE(points.size(), 24u); // a point at least every 15 degrees
        const Point2 centre{mirrored ? -5.0 : 5.0, -0.0};
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(distance_to(points[i], centre), 5, 1e-9);
            const Point2 a = points[i], b = points[(i + 1) % points.size()];
            const Point2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            EXPECT_LE(5 - distance_to(middle, centre), CURVE_TOLERANCE);
        }
        // Counter-clockwise from (0, 0) to (10, 0) runs below the chord in the drawing, so
        // below the axis in the element (y down) too; the mirror keeps that side.
        EXPECT_GT(points[1].y, 0) << points[1].x;
        EXPECT_EQ(points[0].x, mirrored ? -0.0 : 0.0);
    }

    // Open, the last bulge means nothing; closed without bulges, a closing edge.
    const Point2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const double last_only[] = {0, 0, 0, 1};
    EXPECT_EQ(
        draw(draw_lwpolyline, entity_of(dxf::LwPolylineFields{square, 0, last_only, 0}), s.context),
        R"(polygon x1="0" y1="-0" x2="1" y2="-0" x3="1" y3="-1" x4="0" y4="-1" closed="false")");
    EXPECT_EQ(
        draw(draw_polyline, entity_of(dxf::PolylineFields{square, 0, {}, 1}), s.context),
        R"(polygon x1="0" y1="-0" x2="1" y2="-0" x3="1" y3="-1" x4="0" y4="-1" closed="true")");
    // A 3-D polyline's vertices are world points, whatever extrusion it carries.
    EXPECT_EQ(
        draw(draw_polyline, entity_of(dxf::PolylineFields{square, 0, {}, 8}, true), s.context),
        R"(polygon x1="0" y1="-0" x2="1" y2="-0" x3="1" y3="-1" x4="0" y4="-1" closed="false")");
}

namespace {

// Each polygon's points in drawing coordinates, a closed one in brackets.
std::string outlines(const PrimitiveList& list) {
    std::string all;
    for (const Primitive& p : list.items) {
        std::string points;
        for (const Point2& q : points_of(list, p)) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%g,%g", points.empty() ? "" : " ", q.x,
                          q.y == 0 ? 0.0 : -q.y);
            points += text;
        }
        if (!all.empty()) all += " | ";
        all += p.closed ? "[" + points + "]" : points;
    }
    return all;
}

} // namespace

TEST(FullShapes, MeshesDrawTheirVisibleEdgesFromAbove) {
    const auto vertex = [](double x, double y, int flags, const std::string& extra = "") {
        return "0\nVERTEX\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
               "\n30\n" + std::to_string(x + y) + "\n70\n" + std::to_string(flags) + "\n" + extra;
    };
    // Row i of the 2 x 3 grid at y = 10 i, its vertices at x = 0, 1, 2.
    std::string grid;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) grid += vertex(j, 10 * i, 64);
    std::string square;
    for (Point2 p : {Point2{0, 0}, Point2{4, 0}, Point2{4, 4}, Point2{0, 4}})
        square += vertex(p.x, p.y, 192);
    const auto face = [&](const std::string& corners) { return vertex(0, 0, 128, corners); };
    const std::string open_grid = "0,0 1,0 2,0 | 0,10 1,10 2,10 | 0,0 0,10 | 1,0 1,10 | 2,0 2,10";
    struct Case {
        std::string name;
        std::string head; // the POLYLINE's groups after 66
        std::string vertices;
        std::string expected;
    };
    const Case cases[] = {
        {"a grid, rows then columns", "70\n16\n71\n2\n72\n3\n", grid, open_grid},
        {"closed in N and in M", "70\n49\n71\n2\n72\n3\n", grid,
         "[0,0 1,0 2,0] | [0,10 1,10 2,10] | 0,0 0,10 | 1,0 1,10 | 2,0 2,10"},
        {"counts beyond the vertices", "70\n16\n71\n3\n72\n2\n",
         grid.substr(grid.find("0\nVERTEX", 1)),
         "refused: its vertex counts (71, 72) do not match its vertices"},
        {"smoothed: the surface, not the frame", "70\n16\n71\n2\n72\n2\n73\n2\n74\n3\n",
         vertex(50, 50, 80) + vertex(60, 50, 80) + vertex(50, 60, 80) + vertex(60, 60, 80) + grid,
         open_grid},
        {"a face with a hidden edge", "70\n64\n71\n4\n72\n1\n",
         square + face("71\n1\n72\n-2\n73\n3\n74\n4\n"), "4,4 0,4 0,0 4,0"},
        {"a triangle and a face of two corners", "70\n64\n",
         square + face("71\n1\n72\n2\n73\n3\n") + face("71\n-1\n72\n3\n"),
         "[0,0 4,0 4,4] | 0,0 4,4"},
        {"a face naming a vertex that is not there", "70\n64\n",
         square + face("71\n1\n72\n-5\n73\n3\n"),
         "refused: a face names a vertex the mesh does not have"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        dxf::LoadResult loaded =
            dxf::load_drawing_from_bytes("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n" +
                                         t.head + t.vertices + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n");
        const auto& drawing = std::get<dxf::DxfDrawing>(loaded);
        ASSERT_EQ(drawing.entities.size(), 1u);
        DrawContext context;
        context.drawing = &drawing;
        PrimitiveList list;
        draw_polyline(drawing.entities[0], context, list);
        EXPECT_EQ(list.refusal ? "refused: " + *list.refusal : outlines(list), t.expected);
    }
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

TEST(FullShapes, FaceEdgesLeaderArrowAndPointFigures) {
    Scene s;
    dxf::Face3dFields face{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0};
    EXPECT_EQ(
        draw(draw_face3d, entity_of(face), s.context),
        R"(polygon x1="0" y1="-0" x2="2" y2="-0" x3="2" y3="-2" x4="0" y4="-2" closed="true")");
    face.invisible_edges = 2 | 8; // 2-3 and 4-1 hidden
    EXPECT_EQ(draw(draw_face3d, entity_of(face), s.context),
              "polygon x1=\"2\" y1=\"-2\" x2=\"0\" y2=\"-2\" closed=\"false\"\n"
              "polygon x1=\"0\" y1=\"-0\" x2=\"2\" y2=\"-0\" closed=\"false\"");
    // A triangle with its first edge hidden: one run over the third corner.
    dxf::Face3dFields triangle{{{0, 0}, {2, 0}, {1, 1}, {1, 1}}, 1};
    EXPECT_EQ(draw(draw_face3d, entity_of(triangle), s.context),
              R"(polygon x1="2" y1="-0" x2="1" y2="-1" x3="0" y3="-0" closed="false")");

    const Point2 path[] = {{0, 0}, {10, 0}, {10, 5}};
    EXPECT_EQ(draw(draw_leader, entity_of(dxf::LeaderFields{path, 1, 0}), s.context),
              "line x1=\"0\" y1=\"-0\" length1=\"2.5\" end1=\"triangle\" x2=\"10\" y2=\"-0\" "
              "length2=\"1.5\" end2=\"none\"\n"
              "polygon x1=\"10\" y1=\"-0\" x2=\"10\" y2=\"-5\" closed=\"false\"");
    EXPECT_EQ(draw(draw_leader, entity_of(dxf::LeaderFields{path, 0, 0}), s.context),
              R"(polygon x1="0" y1="-0" x2="10" y2="-0" x3="10" y3="-5" closed="false")");

    struct Case {
        std::int16_t mode;
        const char* expected;
    };
    s.drawing.header.pdsize = 2;
    for (
        const Case& c : std::vector<Case>{
            {0, R"(ellipse x="2.5" y="-3.5" height="1" width="1")"},
            {1, ""},
            {34, "line x1=\"2\" y1=\"-3\" length1=\"1.5\" end1=\"none\" x2=\"4\" y2=\"-3\" "
                 "length2=\"1.5\" end2=\"none\"\n"
                 "line x1=\"3\" y1=\"-2\" length1=\"1.5\" end1=\"none\" x2=\"3\" y2=\"-4\" "
                 "length2=\"1.5\" end2=\"none\"\n"
                 R"(ellipse x="2" y="-4" height="2" width="2")"},
            {65,
             R"(polygon x1="2" y1="-2" x2="4" y2="-2" x3="4" y3="-4" x4="2" y4="-4" closed="true")"},
        }) {
        SCOPED_TRACE(c.mode);
        s.drawing.header.pdmode = c.mode;
        EXPECT_EQ(draw(draw_point, entity_of(dxf::PointFields{3, 3, 0}), s.context), c.expected);
    }
}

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
