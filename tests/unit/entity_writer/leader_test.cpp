#include <gtest/gtest.h>

#include <span>

#include "drawn_shapes.h"
#include "entity_writer/leader.h"
#include "writer_rows.h"

using namespace qm;
using dxf::Point2;
using test::draw;
using test::entity_of;
using test::Scene;

TEST(Leader, PathArrowheadOfTheStyleSizeAndHookLine) {
    Scene s;
    const Point2 path[] = {{0, 0}, {10, 0}, {10, 5}};
    // The arrowhead: a filled triangle as long as the header's arrow size times its scale,
    // a third of that wide.
    s.drawing.header.dimasz = 1.5;
    s.drawing.header.dimscale = 2;
    PrimitiveList list;
    EXPECT_EQ(draw(draw_leader, entity_of(dxf::LeaderFields{path, 1, 0}), s.context, &list),
              "polygon x1=\"0\" y1=\"-0\" x2=\"10\" y2=\"-0\" x3=\"10\" y3=\"-5\" "
              "closed=\"false\"\n"
              "polygon x1=\"0\" y1=\"-0\" x2=\"3\" y2=\"-0.5\" x3=\"3\" y3=\"0.5\" "
              "closed=\"true\"");
    EXPECT_EQ(list.items[1].style.filling, Filling::Solid);
    EXPECT_EQ(list.items[1].style.line_weight, LineWeight::None);
    // The leader's own overrides win; a curved path keeps its hook line straight.
    dxf::LeaderFields curved{path, 1, 1, 1, 0.5, 1};
    draw(draw_leader, entity_of(curved), s.context, &list);
    std::span<const Point2> run = points_of(list, list.items[0]);
    ASSERT_GE(run.size(), 3u);
    EXPECT_EQ(run[run.size() - 2].x, 10);
    EXPECT_EQ(run[run.size() - 2].y, -0.0);
    EXPECT_EQ(points_of(list, list.items[1])[1].x, 0.5);
    EXPECT_EQ(draw(draw_leader, entity_of(dxf::LeaderFields{path, 0, 0}), s.context),
              R"(polygon x1="0" y1="-0" x2="10" y2="-0" x3="10" y3="-5" closed="false")");
}
