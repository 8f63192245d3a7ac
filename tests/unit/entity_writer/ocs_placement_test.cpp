// Shapes placed through their extrusion: a mirroring one turns them exactly.
#include <gtest/gtest.h>

#include "drawn_shapes.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/solid.h"
#include "entity_writer/trace.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using test::draw;
using test::entity_of;
using test::Scene;

TEST(FullShapes, MirroredExtrusionTurnsCirclesArcsAndCornersExactly) {
    Scene s;
    // 10 -> 80 counter-clockwise about -Z is 100 -> 170 counter-clockwise in the world.
    EXPECT_EQ(draw(draw_arc, entity_of(dxf::ArcFields{10, 20, 5, 10, 80, 0}, true), s.context),
              R"(arc x="-15" y="-25" width="10" height="10" start="100" angle="70")");
    // A sweep across 0: 300 -> 30 is 150 -> 240.
    EXPECT_EQ(draw(draw_arc, entity_of(dxf::ArcFields{0, 0, 1, 300, 30, 0}, true), s.context),
              R"(arc x="-1" y="-1" width="2" height="2" start="150" angle="90")");
    // The mirror negates the centre's X, so (10, 20) becomes (-10, 20), then (-10, -20) with Y
    // pointing down; taking off the radius 5 gives the box corner (-15, -25).
    EXPECT_EQ(draw(draw_circle, entity_of(dxf::CircleFields{10, 20, 5, 0}, true), s.context),
              R"(ellipse x="-15" y="-25" height="10" width="10")");
    // The corners come in zigzag order, so the outline visits them as 1, 2, 4, 3. With X negated
    // and Y flipped that is (-1, 0), (-2, 0), (-2, -1), (-1, -1).
    dxf::SolidFields solid{{{1, 0}, {2, 0}, {1, 1}, {2, 1}}, 0};
    EXPECT_EQ(
        draw(draw_solid, entity_of(solid, true), s.context),
        R"(polygon x1="-1" y1="-0" x2="-2" y2="-0" x3="-2" y3="-1" x4="-1" y4="-1" closed="true")");
    // The last two corners coincide, so the outline keeps one of them and has three points.
    // Nothing is mirrored here, so X keeps its sign.
    dxf::TraceFields trace{{{0, 0}, {4, 0}, {2, 3}, {2, 3}}, 0};
    EXPECT_EQ(draw(draw_trace, entity_of(trace), s.context),
              R"(polygon x1="0" y1="-0" x2="4" y2="-0" x3="2" y3="-3" closed="true")");
}
