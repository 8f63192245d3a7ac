/*
 * Checks which numbers the sink accepts, what it does with an entity holding one it refuses, and
 * the exact text it streams for the rest. The first test runs whole entity writers and looks only
 * at whether the node was left out; the later ones build primitive lists by hand and pass them to
 * the range check, the attribute renderer or a sink. One list stands for one entity and is written
 * or dropped as a unit. Polygon points live in the list rather than in the primitive, which is why
 * the functions take both. Streaming runs from begin_document through the sink calls to
 * end_document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/circle.h"
#include "entity_writer/conventions.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/text.h"
#include "primitive_sink.h"
#include "rendered.h"
#include "test_support.h"
#include "writer_rows.h"

using namespace qm;
using test::entity_of;
using test::render_entity;
using test::Rendered;

namespace {

// NaN compares false with every number, so a check that only asks whether a magnitude is above the
// limit would let it pass.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

} // namespace

// A value beyond 2^1022 makes the sink leave the entity out: from there on the difference of
// two values can overflow, and the editor cannot draw the primitive.
TEST(OutOfRange, ValuesBeyondTwoToThe1022LeaveTheEntityOut) {
    // Spelled out as a number, where the later tests use MAX_NUMBER_MAGNITUDE, so a change of that
    // constant shows up here.
    const double LIMIT = 0x1p1022;
    // The very next double, 2^1022 + 2^970, which pins the limit as inclusive to the last bit.
    const double ABOVE = std::nextafter(LIMIT, INF);
    const double MAX = std::numeric_limits<double>::max();
    // Each value is finite, but the width, about 3.59e308, is beyond the largest double and would
    // become infinite.
    const std::vector<dxf::Point2> wide = {{-1.797e308, -1.797e308}, {1.797e308, 1.797e308}};
    // The widest extent still accepted: 2^1022 - (-2^1022) = 2^1023, which a double can hold.
    const std::vector<dxf::Point2> at_limit = {{-LIMIT, LIMIT}, {LIMIT, -LIMIT}};
    // Only the last coordinate is out, and it is negative, so both the magnitude and every point
    // have to be looked at.
    const std::vector<dxf::Point2> one_above = {{0, 0}, {0, -ABOVE}};
    // The limit applies to the numbers the sink receives, not to the entity's fields. A radius of
    // 1.5 * 2^1021 is below the limit, but the diameter is 1.5 * 2^1022 and the circle goes; a
    // huge text rotation is first reduced to within a turn and stays.
    const struct {
        const char* label;
        Rendered node;
        bool out_of_range;
    } cases[] = {
        {"line at exactly 2^1022",
         render_entity(write_line, entity_of(dxf::LineFields{.x1 = LIMIT, .y2 = -LIMIT})), false},
        {"line just above", render_entity(write_line, entity_of(dxf::LineFields{.x1 = ABOVE})),
         true},
        {"line just below minus it",
         render_entity(write_line, entity_of(dxf::LineFields{.y1 = -ABOVE})), true},
        {"line at the largest double",
         render_entity(write_line, entity_of(dxf::LineFields{.x2 = MAX})), true},
        {"polygon spanning the doubles",
         render_entity(write_lwpolyline, entity_of(dxf::LwPolylineFields{wide})), true},
        {"polygon within the limit",
         render_entity(write_lwpolyline, entity_of(dxf::LwPolylineFields{at_limit})), false},
        {"polygon one step beyond",
         render_entity(write_lwpolyline, entity_of(dxf::LwPolylineFields{one_above})), true},
        {"solid spanning the doubles",
         render_entity(write_solid,
                       entity_of(dxf::SolidFields{.corners = {wide[0], wide[1], wide[0]}})),
         true},
        {"text placed beyond",
         render_entity(write_text, entity_of(dxf::TextFields{.x = ABOVE, .value = ""})), true},
        {"text turned beyond, brought within a turn",
         render_entity(write_text, entity_of(dxf::TextFields{.rotation = ABOVE, .value = ""})),
         false},
        {"circle whose size reaches the limit",
         render_entity(write_circle, entity_of(dxf::CircleFields{.radius = 0x1p1021})), false},
        {"circle whose size goes beyond",
         render_entity(write_circle, entity_of(dxf::CircleFields{.radius = 0x1.8p1021})), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.node.left_out, c.out_of_range);
    }
}

namespace {

const double LIMIT = MAX_NUMBER_MAGNITUDE;
const double ABOVE = std::nextafter(MAX_NUMBER_MAGNITUDE, INF);

// Sets just the kind and the style; the numbers keep their defaults of zero, so a case has to set
// only the value it is about.
Primitive of_kind(PrimitiveKind kind) {
    Primitive p;
    p.kind = kind;
    p.style = STYLE_THIN;
    return p;
}

// The document that streams these lists' primitives, header aside: the description's lines.
std::string description_of(const std::vector<PrimitiveList>& lists,
                           std::vector<SinkReport>& reports) {
    // Reports are appended, one per list in the order given, so a caller using the same vector
    // again must clear it first.
    XmlNode root = XmlNode::create("definition");
    XmlNode description = XmlNode::create("description");
    std::string text = test::streamed([&](OutputStream& out) {
        DocumentStream document = begin_document(root, description, out);
        ElementSink sink(document, {});
        for (const PrimitiveList& list : lists) reports.push_back(sink_primitives(sink, list));
        EXPECT_EQ(end_document(document), std::nullopt);
    });
    // The search text stops before the closing bracket, so it finds both the open element and the
    // self-closed form of an empty container.
    size_t begin = text.find("\t<description");
    return text.substr(begin, text.find("</definition>") - begin);
}

} // namespace

TEST(PrimitiveSink, RangeGuardOnEveryNumberItWrites) {
    struct Case {
        const char* label;
        Primitive primitive;
        bool in_range;
    };
    // Returns a zeroed primitive with one change, so a refusal can only come from the field the
    // setter touched.
    auto with = [](PrimitiveKind kind, auto set) {
        Primitive p = of_kind(kind);
        set(p);
        return p;
    };
    using K = PrimitiveKind;
    // What counts depends on the kind: a NaN angle rules out an arc but not an ellipse, which
    // doesn't write it. The height of -1e308 is finite, yet its magnitude is above 2^1022, about
    // 4.49e307.
    const Case cases[] = {
        {"zeros", of_kind(K::Line), true},
        {"the limit itself", with(K::Line, [](Primitive& p) { p.x = LIMIT; }), true},
        {"minus the limit", with(K::Line, [](Primitive& p) { p.y2 = -LIMIT; }), true},
        {"just above the limit", with(K::Line, [](Primitive& p) { p.x2 = ABOVE; }), false},
        {"line end length", with(K::Line, [](Primitive& p) { p.end_length2 = NaN; }), false},
        {"arc start", with(K::Arc, [](Primitive& p) { p.start = NaN; }), false},
        {"arc sweep", with(K::Arc, [](Primitive& p) { p.angle = -INF; }), false},
        {"ellipse width", with(K::Ellipse, [](Primitive& p) { p.width = INF; }), false},
        {"ellipse height", with(K::Ellipse, [](Primitive& p) { p.height = -1e308; }), false},
        // The sweep is no attribute of an ellipse.
        {"ellipse ignores a sweep", with(K::Ellipse, [](Primitive& p) { p.angle = NaN; }), true},
        {"text rotation", with(K::Text, [](Primitive& p) { p.rotation = INF; }), false},
        {"text position", with(K::Text, [](Primitive& p) { p.y = NaN; }), false},
        // The font's size is written inside the font text, not as a number of its own.
        {"text font size", with(K::Text, [](Primitive& p) { p.font_size = INF; }), true},
        {"terminal position", with(K::Terminal, [](Primitive& p) { p.x = ABOVE; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PrimitiveList list;
        list.items.push_back(c.primitive);
        EXPECT_EQ(in_range(c.primitive, list), c.in_range);
    }

    // A polygon is out of range with any one point out.
    PrimitiveList polygon;
    begin_polygon(polygon, false, STYLE_THIN);
    // Points belong to the polygon opened by begin_polygon and must be in place before
    // end_polygon. Replacing the whole vector works here because no earlier polygon has points in
    // it.
    polygon.points = {{1, 2}, {LIMIT, -LIMIT}, {3, 4}};
    end_polygon(polygon);
    EXPECT_TRUE(in_range(polygon.items[0], polygon));
    // The check reads the points from the list when called, so changing one after end_polygon is
    // enough.
    polygon.points[2].y = ABOVE;
    EXPECT_FALSE(in_range(polygon.items[0], polygon));
}

TEST(PrimitiveSink, LeavesOutAWholeEntityAndReportsIt) {
    PrimitiveList good, mixed, empty;
    good.items.push_back(of_kind(PrimitiveKind::Ellipse));
    mixed.items.push_back(of_kind(PrimitiveKind::Line));
    mixed.items.push_back(of_kind(PrimitiveKind::Line));
    // The bad number is in the second line, so the sink has to check the whole list before it
    // writes the first.
    mixed.items[1].y = NaN;
    std::vector<SinkReport> reports;
    std::string lines = description_of({good, mixed, empty}, reports);
    EXPECT_EQ(lines, "\t<description>\n"
                     "\t\t<ellipse x=\"0\" y=\"0\" height=\"0\" width=\"0\" antialias=\"false\" "
                     "style=\"" +
                         style_text(STYLE_THIN) +
                         "\" />\n"
                         "\t</description>\n");
    // Stops the test here if a report is missing, as the lines below index the vector.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].written, 1u);
    EXPECT_EQ(reports[0].left_out, 0u);
    // The good line of the entity is not drawn without the other.
    EXPECT_EQ(reports[1].written, 0u);
    // One for the entity, not two for its lines.
    EXPECT_EQ(reports[1].left_out, 1u);
    EXPECT_EQ(reports[2].written, 0u);

    // Nothing written: the container keeps its empty form.
    reports.clear();
    EXPECT_EQ(description_of({mixed}, reports), "\t<description />\n");
}

TEST(PrimitiveSink, RendersTextsEscapedAndPolygonsNumbered) {
    PrimitiveList list;
    Primitive text = of_kind(PrimitiveKind::Text);
    text.x = 1.5;
    // Negative zero keeps its sign in the output, here and in the polygon below.
    text.y = -0.0;
    text.rotation = -90;
    // The low byte is blue, and the value is padded to six digits: 0xff becomes #0000ff.
    text.color = 0xff;
    // Covers the characters XML needs escaped, and a control character that XML 1.0 can't hold
    // even escaped, which comes out as U+FFFD.
    text.text = "a<b & \"c\"\x02";
    text.font_family = "R&D";
    text.font_size = 3;
    list.items.push_back(text);
    begin_polygon(list, true, STYLE_NORMAL);
    list.points = {{0, -0.0}, {10, 2.5}};
    end_polygon(list);
    // Both calls share this buffer, and the second result must hold nothing of the first.
    std::string buffer;
    EXPECT_EQ(
        render_attributes(buffer, list.items[0], list),
        " x=\"1.5\" y=\"-0\" rotation=\"-90\" color=\"#0000ff\" "
        "text=\"a&lt;b &amp; &quot;c&quot;\uFFFD\" font=\"R&amp;D,3,-1,5,0,0,0,0,0,0,normal\"");
    EXPECT_EQ(element_name(list.items[1].kind), "polygon");
    // Attribute numbers start at 1, so points[0] gives x1 and y1.
    EXPECT_EQ(render_attributes(buffer, list.items[1], list),
              " x1=\"0\" y1=\"-0\" x2=\"10\" y2=\"2.5\" closed=\"true\" antialias=\"false\" "
              "style=\"" +
                  style_text(STYLE_NORMAL) + "\"");
}

TEST(PrimitiveSink, TerminalsFaceTheirOwnSideOrTheContentsNearestOne) {
    PrimitiveList list;
    Primitive own = of_kind(PrimitiveKind::Terminal);
    own.x = 40;
    own.y = -0.0;
    own.orientation = 'e';
    // No orientation is set, so the sink picks the side. In the box from (0, 0) to (40, 10), the
    // point (20, 10) is 20 from the left and right, 10 from the top and 0 from the bottom, which
    // gives 's'.
    Primitive facing = of_kind(PrimitiveKind::Terminal);
    facing.x = 20;
    facing.y = 10;
    list.items = {own, facing};
    XmlNode root = XmlNode::create("definition");
    XmlNode description = XmlNode::create("description");
    std::string text = test::streamed([&](OutputStream& out) {
        DocumentStream document = begin_document(root, description, out);
        // The box of the contents is handed over before any primitive is sunk, since a terminal
        // without its own side is placed against it.
        ElementSink sink(document, Box{0, 0, 40, 10});
        sink_primitives(sink, list);
        EXPECT_EQ(end_document(document), std::nullopt);
    });
    EXPECT_NE(text.find("\t\t<terminal x=\"40\" y=\"-0\" orientation=\"e\" />\n"
                        "\t\t<terminal x=\"20\" y=\"10\" orientation=\"s\" />\n"),
              std::string::npos)
        << text;

    // Measuring writes nothing and takes in what would be drawn, of an entity drawn whole.
    MeasureSink measuring;
    EXPECT_EQ(sink_primitives(measuring, list).written, 2u);
    // Each terminal counts as a bare point, so x runs from 20 to 40 and doesn't start at 0.
    EXPECT_EQ(measuring.box.min_x, 20);
    EXPECT_EQ(measuring.box.max_x, 40);
    EXPECT_EQ(measuring.box.max_y, 10);
    PrimitiveList out_of_range = list;
    // The other terminal is still in range, but it must not widen the box either.
    out_of_range.items[0].y = NaN;
    MeasureSink untouched;
    EXPECT_EQ(sink_primitives(untouched, out_of_range).left_out, 1u);
    EXPECT_TRUE(untouched.box.empty());
}
