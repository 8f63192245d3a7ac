/*
 * Checks how LWPOLYLINE and POLYLINE become polygons, along two separate paths. The first test
 * builds DXF text from group lists, loads it with the reader and passes the single entity to its
 * write function, which keeps the plain vertices and drops bulges, the closed flag and the
 * extrusion. The second fills the field structs directly and calls the draw functions, which do
 * honour bulges, closing and mirroring. Expectations for one path therefore do not carry over to
 * the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "drawn_shapes.h"
#include "dxf/reader.h"
#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/curve_points.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/polyline.h"
#include "reader_helpers.h"
#include "rendered.h"
#include "test_support.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using qm::test::entities_dxf;
using test::draw;
using test::entity_of;
using test::Scene;

namespace {

using Groups = std::vector<std::pair<int, std::string>>;
using Points = std::vector<std::pair<std::string, std::string>>; // x and y as written

// The attribute text of an open polygon through these points.
std::string polygon_text(const Points& points, const Style& style) {
    // Attribute numbers start at 1 while the list starts at 0, so the first point is written as x1
    // and y1. With no points the text begins directly at the closed attribute.
    std::string text;
    for (size_t i = 0; i < points.size(); ++i) {
        std::string k = std::to_string(i + 1);
        text += " x" + k + "=\"" + points[i].first + "\" y" + k + "=\"" + points[i].second + "\"";
    }
    text += " closed=\"false\" antialias=\"false\" style=\"";
    text += style_text(style);
    return text + "\"";
}

// The single polyline of the drawing, through its writer.
test::Rendered convert_one(const Groups& groups) {
    // The text goes through the real reader, so a case covers how groups are gathered into
    // vertices as well as how they are written.
    dxf::DxfDrawing drawing = test::load_dxf(entities_dxf(groups));
    // GoogleTest's fatal assertions need a function returning void, so a bad drawing is recorded
    // with ADD_FAILURE and an empty result is returned. The caller's comparisons still run on that
    // result.
    if (drawing.entities.size() != 1) {
        ADD_FAILURE() << "expected a drawing of one entity";
        return {};
    }
    const dxf::DxfEntity& entity = drawing.entities.front();
    if (entity.type() == dxf::EntityType::LwPolyline)
        return test::render_entity(write_lwpolyline, entity);
    if (entity.type() == dxf::EntityType::Polyline)
        return test::render_entity(write_polyline, entity);
    ADD_FAILURE() << "not a polyline";
    return {};
}

// The body follows the common groups unchanged, so a case controls the order of its own groups,
// including what stands before the first vertex.
Groups lwpolyline(const Groups& body) {
    Groups all = {{0, "LWPOLYLINE"}, {5, "2A"}, {8, "0"}};
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

// A POLYLINE at its own location (5, 6) followed by one VERTEX per point and a SEQEND.
Groups polyline(const Groups& header, const std::vector<Groups>& vertices) {
    // The location differs from the vertices used in the cases, so a writer that took it for a
    // vertex would show up as an extra point.
    Groups all = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {10, "5"}, {20, "6"}, {30, "0"}};
    all.insert(all.end(), header.begin(), header.end());
    for (const Groups& vertex : vertices) {
        all.push_back({0, "VERTEX"});
        all.push_back({8, "0"});
        all.insert(all.end(), vertex.begin(), vertex.end());
    }
    all.push_back({0, "SEQEND"});
    return all;
}

// Shared by many cases, which add data that must not change the result and then expect the same
// three points.
Groups three_vertices = {{10, "0"}, {20, "0"}, {10, "10"}, {20, "0"}, {10, "10"}, {20, "5"}};
// Y is negated on writing, so a zero Y becomes negative zero and is written as -0. The expected
// values are strings to keep that sign visible.
Points three_points = {{"0", "-0"}, {"10", "-0"}, {"10", "-5"}};

// The first list is taken by value, so the shared vertices stay unchanged. The cases pass their
// extra groups first, which puts them ahead of the first vertex, where they belong to the entity
// and not to a vertex.
Groups with(Groups groups, const Groups& more) {
    groups.insert(groups.end(), more.begin(), more.end());
    return groups;
}

struct PolylineCase {
    const char* name;
    Groups groups;
    Points points;
    Style style;
};

std::vector<PolylineCase> polyline_cases() {
    // Twelve points take the attribute numbers past 9, so sorting the names as text, with x10
    // before x2, would be noticed. Vertex 12 is (12, 112) and is written as 12 and -112.
    Groups twelve;
    Points twelve_points;
    for (int k = 1; k <= 12; ++k) {
        twelve.push_back({10, std::to_string(k)});
        twelve.push_back({20, std::to_string(100 + k)});
        twelve_points.push_back({std::to_string(k), "-" + std::to_string(100 + k)});
    }
    // In the case without a Y, the second group 10 starts a new vertex, so the first one keeps Y 0
    // and is written as (1, -0). The thickness rows place the change to the normal style above 0.1
    // and no later than 0.2. In the mesh case the fourth VERTEX is a face record with flag 128,
    // yet its coordinates are written like the others, giving four points.
    return {
        {"three vertices", lwpolyline(three_vertices), three_points, STYLE_THIN},
        {"no vertex", lwpolyline({{90, "0"}}), {}, STYLE_THIN},
        {"one vertex", lwpolyline({{10, "2.5"}, {20, "-4"}}), {{"2.5", "4"}}, STYLE_THIN},
        {"twelve vertices in order", lwpolyline(twelve), twelve_points, STYLE_THIN},
        {"vertex without a Y",
         lwpolyline({{10, "1"}, {10, "2"}, {20, "3"}}),
         {{"1", "-0"}, {"2", "-3"}},
         STYLE_THIN},
        {"declared count ignored", lwpolyline(with({{90, "7"}}, three_vertices)), three_points,
         STYLE_THIN},
        {"closed flag ignored", lwpolyline(with({{70, "1"}}, three_vertices)), three_points,
         STYLE_THIN},
        {"bulges and widths ignored",
         lwpolyline({{43, "2"},
                     {10, "0"},
                     {20, "0"},
                     {40, "1"},
                     {41, "3"},
                     {42, "1"},
                     {10, "10"},
                     {20, "0"},
                     {42, "-0.5"},
                     {10, "10"},
                     {20, "5"}}),
         three_points, STYLE_THIN},
        {"extrusion not applied",
         lwpolyline(with({{38, "4"}, {210, "0"}, {220, "0"}, {230, "-1"}}, three_vertices)),
         three_points, STYLE_THIN},
        {"thickness 0.1 is thin", lwpolyline(with({{39, "0.1"}}, three_vertices)), three_points,
         STYLE_THIN},
        {"thickness 0.2 is normal", lwpolyline(with({{39, "0.2"}}, three_vertices)), three_points,
         STYLE_NORMAL},
        {"thickness -1 is thin", lwpolyline(with({{39, "-1"}}, three_vertices)), three_points,
         STYLE_THIN},
        {"polyline vertices, not its location",
         polyline({}, {{{10, "0"}, {20, "0"}}, {{10, "10"}, {20, "0"}}, {{10, "10"}, {20, "5"}}}),
         three_points, STYLE_THIN},
        {"polyline without vertices", polyline({}, {}), {}, STYLE_THIN},
        {"polyline Z ignored",
         polyline({}, {{{10, "0"}, {20, "0"}, {30, "7"}},
                       {{10, "10"}, {20, "0"}, {30, "7"}},
                       {{10, "10"}, {20, "5"}, {30, "7"}}}),
         three_points, STYLE_THIN},
        {"polyline closed flag and vertex data ignored",
         polyline({{70, "1"}, {40, "2"}, {41, "2"}},
                  {{{10, "0"}, {20, "0"}, {42, "1"}, {70, "0"}},
                   {{10, "10"}, {20, "0"}, {40, "3"}, {50, "45"}},
                   {{10, "10"}, {20, "5"}, {91, "4"}}}),
         three_points, STYLE_THIN},
        {"polyline thickness 0.2 is normal",
         polyline({{39, "0.2"}}, {{{10, "1"}, {20, "1"}}}),
         {{"1", "-1"}},
         STYLE_NORMAL},
        {"polyline thickness 0.3 is normal",
         polyline({{39, "0.3"}}, {{{10, "1"}, {20, "1"}}}),
         {{"1", "-1"}},
         STYLE_NORMAL},
        {"polyface mesh: every vertex in file order",
         polyline({{70, "64"}, {71, "3"}, {72, "1"}},
                  {{{10, "0"}, {20, "0"}, {30, "1"}, {70, "192"}},
                   {{10, "4"}, {20, "0"}, {30, "1"}, {70, "192"}},
                   {{10, "0"}, {20, "3"}, {30, "1"}, {70, "192"}},
                   {{10, "0"}, {20, "0"}, {70, "128"}, {71, "1"}, {72, "2"}, {73, "3"}}}),
         {{"0", "-0"}, {"4", "-0"}, {"0", "-3"}, {"0", "-0"}},
         STYLE_THIN},
    };
}

double distance_to(Point2 p, Point2 centre) {
    return std::hypot(p.x - centre.x, p.y - centre.y);
}

} // namespace

TEST(PolylineWriter, WritesAnOpenPolygonThroughTheVertices) {
    // The whole attribute text is compared at once, so order, number format and style must all
    // match, and no additional attribute may appear.
    for (const PolylineCase& c : polyline_cases()) {
        SCOPED_TRACE(c.name);
        test::Rendered node = convert_one(c.groups);
        EXPECT_EQ(node.name(), "polygon");
        EXPECT_EQ(node.attribute_text(), polygon_text(c.points, c.style));
    }
}

TEST(FullShapes, BulgesDrawTheirArcsWithinTheToleranceAndMirrorWithTheExtrusion) {
    Scene s;
    // Two vertices with bulges 1, closed: the circle of diameter 10 about (5, 0).
    const Point2 vertices[] = {{0, 0}, {10, 0}};
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. The second
    // bulge belongs to the edge from the last vertex back to the first, which exists because the
    // closed flag is set.
    const double bulges[] = {1, 1};
    dxf::LwPolylineFields circle{vertices, 0, bulges, 1};
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "upright");
        PrimitiveList list;
        draw_lwpolyline(entity_of(circle, mirrored), s.context, list);
        // The size has to be certain before the first item is used below.
        ASSERT_EQ(list.items.size(), 1u);
        ASSERT_TRUE(list.items[0].closed);
        std::span<const Point2> points = points_of(list, list.items[0]);
        ASSERT_GE(points.size(), 24u); // a point at least every 15 degrees
        // The mirror negates X, which moves the centre from (5, 0) to (-5, 0).
        const Point2 centre{mirrored ? -5.0 : 5.0, -0.0};
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(distance_to(points[i], centre), 5, 1e-9);
            // The index wraps round so that the closing edge is checked too. The middle of a chord
            // is where it lies furthest inside the circle, so the radius 5 minus that distance is
            // the largest error of the edge.
            const Point2 a = points[i], b = points[(i + 1) % points.size()];
            const Point2 middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            EXPECT_LE(5 - distance_to(middle, centre), CURVE_TOLERANCE);
        }
        // Counter-clockwise from (0, 0) to (10, 0) runs below the chord in the drawing, so
        // below the axis in the element (y down) too; the mirror keeps that side.
        EXPECT_GT(points[1].y, 0) << points[1].x;
        // Negative and positive zero compare equal, so this checks the value of the start point
        // and not the sign of its zero.
        EXPECT_EQ(points[0].x, mirrored ? -0.0 : 0.0);
    }

    // Open, the last bulge means nothing; closed without bulges, a closing edge.
    const Point2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The bulge sits on the vertex whose edge would lead back to the start. An open polyline has
    // no such edge, so four plain corners are expected.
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
