/*
 * Builds one HATCH as a list of group pairs and checks that every repeated code lands in the field
 * its position calls for. The same list is encoded once as text and once as binary, and both loads
 * must pass the same expectations. The checks follow the order of the pairs: the hatch's own
 * values, the polyline path, the edge path with its four edge types, then the pattern lines.
 * Counts are asserted before elements are indexed, so a wrong count ends the test instead of
 * reading past a vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "read_values.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::dxf;
using qm::test::binary_dxf;
using qm::test::CodeWidth;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::Pairs;
using qm::test::points;
using qm::test::text_dxf;
using qm::test::values;

// Codes repeat inside a HATCH with other meanings: the elevation point, polyline vertices,
// edge points, spline control points and the seed points all use 10/20.
TEST(DrawingModel, HatchWithBothBoundaryKinds) {
    // The counts decide what a later code means. Code 91 announces two paths, and 92 holds each
    // path's flags: 7 is 1+2+4 and includes the polyline bit 2, while 1 does not, so 93 counts
    // vertices in the first path and edges in the second. Likewise 72 is the bulge flag in the
    // first and the edge type in the second.
    const Pairs pairs = {
        {0, "HATCH"},
        {100, "AcDbHatch"},
        {10, "0"},
        {20, "0"},
        {30, "0"},
        {210, "0"},
        {220, "0"},
        {230, "1"},
        {2, "ANSI31"},
        {70, "0"},
        {71, "0"},
        {91, "2"},
        // A polyline path with bulges.
        {92, "7"},
        {72, "1"},
        {73, "1"},
        {93, "3"},
        {10, "0"},
        {20, "0"},
        {42, "0.5"},
        {10, "4"},
        {20, "0"},
        {42, "0"},
        {10, "4"},
        {20, "3"},
        {42, "-1"},
        {97, "1"},
        {330, "1F"},
        // An edge path: line, arc, elliptic arc, spline.
        {92, "1"},
        {93, "4"},
        {72, "1"},
        {10, "0"},
        {20, "0"},
        {11, "5"},
        {21, "0"},
        {72, "2"},
        {10, "5"},
        {20, "2"},
        {40, "2"},
        {50, "270"},
        {51, "360"},
        {73, "0"},
        {72, "3"},
        {10, "3"},
        {20, "4"},
        {11, "2"},
        {21, "0"},
        {40, "0.5"},
        {50, "0"},
        {51, "180"},
        {73, "1"},
        {72, "4"},
        {94, "3"},
        {73, "0"},
        {74, "0"},
        {95, "8"},
        {96, "4"},
        {40, "0"},
        {40, "0"},
        {40, "0"},
        {40, "0"},
        {40, "1"},
        {40, "1"},
        {40, "1"},
        {40, "1"},
        {10, "1"},
        {20, "4"},
        {10, "0"},
        {20, "3"},
        {10, "0"},
        {20, "1"},
        {10, "0"},
        {20, "0"},
        {97, "2"},
        {11, "1"},
        {21, "4"},
        {11, "0"},
        {21, "0"},
        {97, "0"},
        // The pattern: two line families, then the seed points.
        {75, "1"},
        {76, "1"},
        {52, "15"},
        {41, "2"},
        {77, "0"},
        {78, "2"},
        {53, "60"},
        {43, "0"},
        {44, "0"},
        {45, "-5.5"},
        {46, "3.2"},
        {79, "0"},
        {53, "150"},
        {43, "1"},
        {44, "2"},
        {45, "3"},
        {46, "4"},
        {79, "2"},
        {49, "1.5"},
        {49, "-0.5"},
        {98, "1"},
        {10, "9"},
        {20, "9"},
    };
    // The section is put together by hand because both encoders need the same pair list, not
    // finished text.
    Pairs wrapped = {{0, "SECTION"}, {2, "ENTITIES"}};
    wrapped.insert(wrapped.end(), pairs.begin(), pairs.end());
    wrapped.insert(wrapped.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    for (const std::string& bytes : {text_dxf(wrapped), binary_dxf(wrapped, CodeWidth::Two)}) {
        DxfDrawing drawing = load_dxf(bytes);
        ASSERT_EQ(drawing.entities.size(), 1u);
        const auto& hatch = std::get<HatchFields>(drawing.entities[0].fields);
        EXPECT_EQ(hatch.pattern, "ANSI31");
        EXPECT_EQ(hatch.solid, 0);
        EXPECT_EQ(hatch.style, 1);
        EXPECT_EQ(hatch.pattern_type, 1);
        EXPECT_EQ(hatch.pattern_angle, 15);
        EXPECT_EQ(hatch.pattern_scale, 2);
        ASSERT_EQ(hatch.paths.size(), 2u);

        const HatchPath& outline = hatch.paths[0];
        EXPECT_EQ(outline.flags, 7);
        EXPECT_EQ(outline.closed, 1);
        EXPECT_EQ(points(outline.vertices), (std::vector<Point2>{{0, 0}, {4, 0}, {4, 3}}));
        // Bulges run parallel to the vertices, so the written 0 in the middle must keep its place.
        EXPECT_EQ(values(outline.bulges), (std::vector<double>{0.5, 0, -1}));
        EXPECT_TRUE(outline.edges.empty());

        const HatchPath& loop = hatch.paths[1];
        EXPECT_EQ(loop.flags, 1);
        // The edges' 10/20 pairs must not be collected as polyline vertices.
        EXPECT_TRUE(loop.vertices.empty());
        ASSERT_EQ(loop.edges.size(), 4u);
        const HatchEdge& line = loop.edges[0];
        EXPECT_EQ(line.type, 1);
        EXPECT_EQ((std::vector<double>{line.x1, line.y1, line.x2, line.y2}),
                  (std::vector<double>{0, 0, 5, 0}));
        const HatchEdge& arc = loop.edges[1];
        EXPECT_EQ(arc.type, 2);
        EXPECT_EQ((std::vector<double>{arc.x1, arc.y1, arc.radius, arc.start_angle, arc.end_angle}),
                  (std::vector<double>{5, 2, 2, 270, 360}));
        EXPECT_EQ(arc.counter_clockwise, 0);
        const HatchEdge& ellipse = loop.edges[2];
        EXPECT_EQ(ellipse.type, 3);
        // An ellipse shares the arc's fields: x2/y2 hold the major axis from 11/21, and radius
        // holds the axis ratio 0.5 from code 40.
        EXPECT_EQ((std::vector<double>{ellipse.x1, ellipse.y1, ellipse.x2, ellipse.y2,
                                       ellipse.radius, ellipse.start_angle, ellipse.end_angle}),
                  (std::vector<double>{3, 4, 2, 0, 0.5, 0, 180}));
        EXPECT_EQ(ellipse.counter_clockwise, 1);
        const HatchEdge& spline = loop.edges[3];
        EXPECT_EQ(spline.type, 4);
        EXPECT_EQ(spline.degree, 3);
        // Code 40, a radius in the arc, is here one knot per pair: 4 control points + degree 3 + 1
        // = 8 knots.
        EXPECT_EQ(values(spline.knots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
        EXPECT_EQ(points(spline.control_points),
                  (std::vector<Point2>{{1, 4}, {0, 3}, {0, 1}, {0, 0}}));
        // The first 97 in the spline counts these fit points; the 97 after them, with 0, counts
        // the path's source objects.
        EXPECT_EQ(points(spline.fit_points), (std::vector<Point2>{{1, 4}, {0, 0}}));
        EXPECT_TRUE(spline.weights.empty());

        ASSERT_EQ(hatch.pattern_lines.size(), 2u);
        const HatchPatternLine& first = hatch.pattern_lines[0];
        // Each 53 starts a new line family. The offset stays as written, not turned by the 60
        // degrees.
        EXPECT_EQ((std::vector<double>{first.angle, first.base_x, first.base_y, first.offset_x,
                                       first.offset_y}),
                  (std::vector<double>{60, 0, 0, -5.5, 3.2}));
        EXPECT_TRUE(first.dashes.empty());
        EXPECT_EQ(hatch.pattern_lines[1].angle, 150);
        // The sign of a dash is kept: 1.5 is drawn, -0.5 is a gap.
        EXPECT_EQ(values(hatch.pattern_lines[1].dashes), (std::vector<double>{1.5, -0.5}));
    }
}
