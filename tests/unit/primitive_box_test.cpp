// The box each primitive reaches, the frame fitted around boxes, and the sides terminals face.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "entity_writer/geometry.h"
#include "entity_writer/text_face.h"
#include "entity_writer/text_metrics.h"
#include "primitive_box.h"

using namespace qm;

namespace {

struct Expected {
    double min_x, min_y, max_x, max_y;
};

void expect_box(const Box& box, Expected e) {
    ASSERT_FALSE(box.empty());
    EXPECT_DOUBLE_EQ(box.min_x, e.min_x);
    EXPECT_DOUBLE_EQ(box.min_y, e.min_y);
    EXPECT_DOUBLE_EQ(box.max_x, e.max_x);
    EXPECT_DOUBLE_EQ(box.max_y, e.max_y);
}

Box box_of(const Primitive& p) {
    PrimitiveList list;
    return primitive_box(p, list);
}

// An arc of the ellipse centred at (10, 5) with radii 10 and 5.
Primitive arc(double start, double angle) {
    Primitive p;
    p.kind = PrimitiveKind::Arc;
    p.width = 20;
    p.height = 10;
    p.start = start;
    p.angle = angle;
    return p;
}

Primitive text(std::string_view value, double rotation) {
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.x = 10;
    p.y = 20;
    p.font_size = 3; // an em of 4 units
    p.text = value;
    p.rotation = rotation;
    return p;
}

Box box_through(std::initializer_list<dxf::Point2> points) {
    Box box;
    for (dxf::Point2 p : points) include_point(box, p.x, p.y);
    return box;
}

} // namespace

TEST(PrimitiveBox, LinesEllipsesPolygonsAndTerminals) {
    Primitive line;
    line.x = 3, line.y = -4, line.x2 = -2, line.y2 = 7;
    expect_box(box_of(line), {-2, -4, 3, 7});

    Primitive ellipse;
    ellipse.kind = PrimitiveKind::Ellipse;
    ellipse.x = 1, ellipse.y = 2, ellipse.width = 4, ellipse.height = 6;
    expect_box(box_of(ellipse), {1, 2, 5, 8});

    Primitive terminal;
    terminal.kind = PrimitiveKind::Terminal;
    terminal.x = 3, terminal.y = -0.5;
    expect_box(box_of(terminal), {3, -0.5, 3, -0.5});

    PrimitiveList list;
    begin_polygon(list, false, {});
    end_polygon(list);
    EXPECT_TRUE(primitive_box(list.items[0], list).empty());
    begin_polygon(list, true, {});
    list.points = {{5, 1}, {-3, 2}, {4, -6}};
    end_polygon(list);
    expect_box(primitive_box(list.items[1], list), {-3, -6, 5, 2});
}

TEST(PrimitiveBox, ArcsByTheirSweep) {
    const double C45 = std::cos(std::numbers::pi / 4);
    struct Case {
        const char* label;
        double start, angle;
        Expected box;
    };
    const Case cases[] = {
        // Counter-clockwise on screen from 3 o'clock: up to 12 o'clock.
        {"first quarter", 0, 90, {10, 0, 20, 5}},
        {"clockwise quarter", 0, -90, {10, 5, 20, 10}},
        {"top passed in the middle", 45, 90, {10 - 10 * C45, 0, 10 + 10 * C45, 5 - 5 * C45}},
        {"across 3 o'clock",
         350,
         20,
         {10 + 10 * std::cos(10 * std::numbers::pi / 180),
          5 - 5 * std::sin(10 * std::numbers::pi / 180), 20,
          5 + 5 * std::sin(10 * std::numbers::pi / 180)}},
        {"start below zero", -90, 180, {10, 0, 20, 10}},
        {"three quarters", 90, 270, {0, 0, 20, 10}},
        {"a whole turn", 123, 360, {0, 0, 20, 10}},
        {"more than a turn back", 10, -400, {0, 0, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_box(box_of(arc(c.start, c.angle)), c.box);
    }
    // The editor draws nothing for an arc of no sweep.
    EXPECT_TRUE(box_of(arc(30, 0)).empty());
}

TEST(PrimitiveBox, TextsByTheirEstimatedExtentTurned) {
    const double cap = 4 * CAP_HEIGHT_EM;
    const double descent = 4 * 434.0 / 2048;
    const double line_step = 4 * 2355.0 / 2048;
    const double w = estimated_text_width("Hello", cap);
    ASSERT_GT(w, 0);
    expect_box(box_of(text("Hello", 0)), {10, 20 - cap, 10 + w, 20 + descent});
    // Clockwise on screen: the baseline runs down and the capitals' tops point right.
    expect_box(box_of(text("Hello", 90)), {10 - descent, 20, 10 + cap, 20 + w});
    expect_box(box_of(text("Hello", -180)), {10 - w, 20 - descent, 10, 20 + cap});
    // Each line feed adds a line below; the widest line counts.
    const double wide = estimated_text_width("Hello!", cap);
    expect_box(box_of(text("ab\nHello!", 0)), {10, 20 - cap, 10 + wide, 20 + descent + line_step});
    // An empty text still has its height.
    expect_box(box_of(text("", 0)), {10, 20 - cap, 10, 20 + descent});
}

// A text in a face whose advances are known covers that face's width and heights.
TEST(PrimitiveBox, TextsInAKnownFaceByItsMetrics) {
    for (const TextFace face : {choose_face("arial.ttf"), choose_face("timesbd.ttf")}) {
        SCOPED_TRACE(face.family);
        Primitive p = text("Hello\nab", 0);
        p.font_family = face.family;
        p.font_weight = static_cast<std::uint8_t>(font_weight(face));
        p.known_face = true;
        const FaceHeights h = face_heights(face);
        const double line_step = 4 * (h.line_ascender - h.line_descender + h.line_gap);
        expect_box(box_of(p), {10, 20 - 4 * h.cap_height, 10 + 4 * text_advance(face, "Hello"),
                               20 - 4 * h.line_descender + line_step});
    }
}

TEST(TerminalSide, NearestSideOfTheBox) {
    const Box wide = box_through({{0, 0}, {40, 10}});
    const Box upright = box_through({{0, 0}, {0, 40}}); // a vertical line
    struct Case {
        const char* label;
        const Box& box;
        dxf::Point2 at;
        char side;
    };
    const Case cases[] = {
        {"left end", wide, {0, 5}, 'w'},
        {"right end", wide, {40, 5}, 'e'},
        {"top edge", wide, {20, 0}, 'n'},
        {"bottom edge", wide, {20, 10}, 's'},
        {"inside, nearer the top", wide, {20, 4}, 'n'},
        {"outside on the left", wide, {-5, 5}, 'w'},
        // Equally near: the sides across the longer extent win.
        {"corner of a wide box", wide, {0, 0}, 'w'},
        {"top of a vertical line", upright, {0, 0}, 'n'},
        {"bottom of a vertical line", upright, {0, 40}, 's'},
        // On the line, a tap halfway leaves sideways.
        {"middle of a vertical line", upright, {0, 20}, 'e'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(nearest_side(c.box, c.at.x, c.at.y), c.side);
    }
    EXPECT_EQ(nearest_side(Box{}, 3, 4), 'n');
}
