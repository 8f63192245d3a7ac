// The frame the editor saves, against the frames measured in the editor.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "editor_frame.h"

using namespace qm;

namespace {

struct Line {
    double x1, y1, x2, y2;
};

// The lines of the measured elements, drawn with a pen of 1 unit.
Box content_of(const std::vector<Line>& lines) {
    Box box;
    for (const Line& l : lines) include_box(box, stroke_box(l.x1, l.y1, l.x2, l.y2, 0.5));
    return box;
}

struct Saved {
    int width, height, hotspot_x, hotspot_y;
};

struct Case {
    const char* label;
    std::vector<Line> lines;
    std::vector<FrameTerminal> terminals;
    Saved saved;
    bool hotspot_measured = true;
};

void expect_frame(const Case& c) {
    SCOPED_TRACE(c.label);
    std::optional<ElementFrame> frame = editor_frame(content_of(c.lines), c.terminals);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, c.saved.width);
    EXPECT_EQ(frame->height, c.saved.height);
    if (!c.hotspot_measured) return;
    EXPECT_EQ(frame->hotspot_x, c.saved.hotspot_x);
    EXPECT_EQ(frame->hotspot_y, c.saved.hotspot_y);
}

TEST(EditorFrame, EveryMeasuredFrame) {
    const Line square{-20, -20, 20, 20};
    const Line bar{0, 0, 40, 0};
    const Case cases[] = {
        {"line -1..1", {{-1, 0, 1, 0}}, {}, {10, 10, 5, 5}},
        {"line -9..9", {{-9, 0, 9, 0}}, {}, {30, 10, 15, 5}},
        {"line -10..10", {{-10, 0, 10, 0}}, {}, {30, 10, 15, 5}},
        {"line -11..11", {{-11, 0, 11, 0}}, {}, {30, 10, 15, 5}},
        {"line -19..19", {{-19, 0, 19, 0}}, {}, {50, 10, 25, 5}},
        {"line -20..20", {{-20, 0, 20, 0}}, {}, {50, 10, 25, 5}},
        {"line -21..21", {{-21, 0, 21, 0}}, {}, {50, 10, 25, 5}},
        {"line -29..29", {{-29, 0, 29, 0}}, {}, {70, 10, 35, 5}},
        {"line -30..30", {{-30, 0, 30, 0}}, {}, {70, 10, 35, 5}},
        {"line -31..31", {{-31, 0, 31, 0}}, {}, {70, 10, 35, 5}},
        {"upright line", {{0, -20, 0, 20}}, {}, {10, 50, 5, 25}},
        {"diagonal line", {square}, {}, {50, 50, 25, 25}},
        // The editor moves this line to -20..20 on save; it is framed where it lies, with the
        // moved line's width and height, and the hotspot 20 units short of the moved one's.
        {"line 0..40 moved", {{-20, 0, 20, 0}}, {}, {50, 10, 25, 5}},
        {"line 0..40 as written", {bar}, {}, {50, 10, 5, 5}},
        {"line and terminal n", {bar}, {{0, 0, 'n'}}, {50, 20, 6, 7}},
        {"line and terminal s", {bar}, {{0, 0, 's'}}, {50, 20, 6, 11}},
        {"line and terminal e", {bar}, {{0, 0, 'e'}}, {60, 10, 13, 4}},
        {"line and terminal w", {bar}, {{0, 0, 'w'}}, {50, 10, 6, 4}},
        {"terminal n alone", {}, {{0, 0, 'n'}}, {10, 20, 4, 7}},
        {"terminal s alone", {}, {{0, 0, 's'}}, {10, 20, 4, 11}},
        {"terminal e alone", {}, {{0, 0, 'e'}}, {20, 10, 11, 4}},
        {"terminal w alone", {}, {{0, 0, 'w'}}, {20, 10, 7, 4}},
        {"leg out of the bottom", {square}, {{0, 20, 'n'}}, {50, 60, 25, 27}},
        {"leg out of the top", {square}, {{0, -20, 's'}}, {50, 60, 25, 33}},
        {"leg out of the left", {square}, {{-20, 0, 'e'}}, {60, 50, 33, 25}},
        {"leg out of the right", {square}, {{20, 0, 'w'}}, {60, 50, 27, 25}},
        // Only the size of these was measured.
        {"leg into the top", {square}, {{0, -20, 'n'}}, {50, 50, 0, 0}, false},
        {"leg into the bottom", {square}, {{0, 20, 's'}}, {50, 50, 0, 0}, false},
        {"leg into the right", {square}, {{20, 0, 'e'}}, {50, 50, 0, 0}, false},
        {"leg into the left", {square}, {{-20, 0, 'w'}}, {50, 50, 0, 0}, false},
        // The two examples beside the table.
        {"line 0,0..37,23", {{0, 0, 37, 23}}, {}, {50, 30, 6, 3}},
    };
    for (const Case& c : cases) expect_frame(c);

    // A circle of diameter 40 around the origin, its pen reaching half a unit outside.
    Box circle;
    include_point(circle, -20.5, -20.5);
    include_point(circle, 20.5, 20.5);
    std::optional<ElementFrame> frame = editor_frame(circle, {});
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 50);
    EXPECT_EQ(frame->height, 50);
    EXPECT_EQ(frame->hotspot_x, 25);
    EXPECT_EQ(frame->hotspot_y, 25);
}

// Content the editor moves next to the origin keeps its frame's size and place around it: a
// move by whole units moves the hotspot by as much and changes nothing else.
TEST(EditorFrame, FarContentIsFramedWhereItLies) {
    const FrameTerminal far_pin{110, 80, 'n'};
    const FrameTerminal near_pin{0, 15, 'n'};
    std::optional<ElementFrame> far = editor_frame(content_of({{100, 50, 120, 80}}), {&far_pin, 1});
    std::optional<ElementFrame> near =
        editor_frame(content_of({{-10, -15, 10, 15}}), {&near_pin, 1});
    ASSERT_TRUE(far && near);
    EXPECT_EQ(far->width, near->width);
    EXPECT_EQ(far->height, near->height);
    EXPECT_EQ(far->hotspot_x, near->hotspot_x - 110);
    EXPECT_EQ(far->hotspot_y, near->hotspot_y - 65);
    EXPECT_LT(far->hotspot_x, 0); // the origin lies outside the frame
}

TEST(EditorFrame, NothingDrawnAndNumbersPastTheFrame) {
    std::optional<ElementFrame> empty = editor_frame(Box{}, {});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->width, 10);
    EXPECT_EQ(empty->height, 10);
    EXPECT_EQ(empty->hotspot_x, 5);
    EXPECT_EQ(empty->hotspot_y, 5);

    const double INF = std::numeric_limits<double>::infinity();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(editor_frame(content_of({{0, 0, 3e9, 0}}), {}).has_value());
    EXPECT_FALSE(editor_frame(content_of({{-6e8, 0, 6e8, 0}}), {}).has_value());
    Box infinite;
    include_point(infinite, 0, 0);
    include_point(infinite, INF, 1);
    EXPECT_FALSE(editor_frame(infinite, {}).has_value());
    const FrameTerminal lost{NaN, 0, 'n'};
    EXPECT_FALSE(editor_frame(Box{}, {&lost, 1}).has_value());
}

} // namespace

// What a measuring pass gathers: strokes by the pen each style names, terminals apart from
// the content, those without a side facing the side of the written content's box.
TEST(EditorFrame, GatheredContentCountsPensAndKeepsTerminalsApart) {
    PrimitiveList list;
    add_line(list, {0, 0}, {10, 0}, Style{.line_weight = LineWeight::Heaviest});
    add_curve_box(list, PrimitiveKind::Ellipse, 20, -5, 10, 10,
                  Style{.line_weight = LineWeight::Heavy});
    add_curve_box(list, PrimitiveKind::Ellipse, -8, -2, 2, 2,
                  Style{.line_weight = LineWeight::None, .filling = Filling::Solid});
    Primitive& pin = list.items.emplace_back();
    pin.kind = PrimitiveKind::Terminal;
    pin.x = 40;
    pin.y = 0;
    FrameContent frame;
    for (const Primitive& p : list.items) add_to_frame(frame, p, list);
    EXPECT_EQ(frame.drawn.min_x, -8); // no outline: the fill's own box
    EXPECT_EQ(frame.drawn.min_y, -6);
    EXPECT_EQ(frame.drawn.max_x, 31);
    EXPECT_EQ(frame.drawn.max_y, 6);
    ASSERT_EQ(frame.terminals.size(), 1u);
    EXPECT_EQ(frame.terminals[0].orientation, 0);
    Box written;
    include_point(written, -8, -5);
    include_point(written, 40, 5);
    face_terminals(frame, written);
    EXPECT_EQ(frame.terminals[0].orientation, 'e');
}
