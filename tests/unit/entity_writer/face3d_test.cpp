/*
 * Checks the exact elements drawn for 3D faces, leaders and points. Each case builds an entity,
 * draws it in a shared scene and compares the geometry as text. Drawing y points up and element y
 * down, so y is negated and a zero prints as "-0".
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawn_shapes.h"
#include "entity_writer/face3d.h"
#include "entity_writer/leader.h"
#include "entity_writer/point.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using test::draw;
using test::entity_of;
using test::Scene;

TEST(FullShapes, FaceEdgesLeaderArrowAndPointFigures) {
    Scene s;
    dxf::Face3dFields face{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 0};
    EXPECT_EQ(
        draw(draw_face3d, entity_of(face), s.context),
        R"(polygon x1="0" y1="-0" x2="2" y2="-0" x3="2" y3="-2" x4="0" y4="-2" closed="true")");
    // Bit values 1, 2, 4 and 8 hide the edges starting at corners 1 to 4, so 10 leaves 1-2 and
    // 3-4.
    face.invisible_edges = 2 | 8; // 2-3 and 4-1 hidden
    EXPECT_EQ(draw(draw_face3d, entity_of(face), s.context),
              "polygon x1=\"2\" y1=\"-2\" x2=\"0\" y2=\"-2\" closed=\"false\"\n"
              "polygon x1=\"0\" y1=\"-0\" x2=\"2\" y2=\"-0\" closed=\"false\"");
    // A triangle with its first edge hidden: one run over the third corner.
    dxf::Face3dFields triangle{{{0, 0}, {2, 0}, {1, 1}, {1, 1}}, 1};
    // The repeated fourth corner adds no point of its own.
    EXPECT_EQ(draw(draw_face3d, entity_of(triangle), s.context),
              R"(polygon x1="2" y1="-0" x2="1" y2="-1" x3="0" y3="-0" closed="false")");

    const Point2 path[] = {{0, 0}, {10, 0}, {10, 5}};
    // With the arrow flag at 1, the first segment becomes a line with a triangle at its start, and
    // the polygon takes over from the second vertex.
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
    // Size 2 makes the figures reach 1 unit either side of (3, 3). Mode 34 is 32 + 2, circle and
    // plus; 65 is 64 + 1, a square around nothing.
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
        // The writer takes the mode from the drawing's header, so it must be set before each draw.
        s.drawing.header.pdmode = c.mode;
        EXPECT_EQ(draw(draw_point, entity_of(dxf::PointFields{3, 3, 0}), s.context), c.expected);
    }
}
