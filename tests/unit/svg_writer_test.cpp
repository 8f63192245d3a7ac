// The picture backend: primitives drawn as SVG, read back as XML and checked as data, shape by
// shape; and one list drawn by both the element and the picture backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "svg_writer.h"
#include "test_support.h"
#include "xml_reader.h"

using namespace qm;

namespace {

// The picture of these entities' primitives, each list one entity, as the program writes it.
std::string picture_text(const std::vector<PrimitiveList>& lists, const ElementFrame& frame = {},
                         std::string_view title = "sample & co", const Box& content = {}) {
    // An anonymous file in memory serves as the sink's scratch space. EXPECT is used since the
    // ASSERT macros return without a value and cannot stand in a function that returns a string.
    int scratch = ::memfd_create("body", 0);
    EXPECT_GE(scratch, 0);
    PictureSink sink(scratch, frame, title, content);
    // Every list has to be in the sink before finish_picture runs below, since that call produces
    // the complete picture from what the sink has taken.
    for (const PrimitiveList& list : lists) sink_primitives(sink, list);
    return test::streamed(
        [&](OutputStream& out) { EXPECT_EQ(finish_picture(sink, out), std::nullopt); });
}

// The picture, read back: it must be well-formed XML with an svg root.
XmlElement parsed(const std::string& text) {
    XmlReadResult read = read_xml(text);
    if (auto* fault = std::get_if<XmlReadError>(&read)) {
        // As in the reader's tests, a fault is recorded and an empty element returned, so the
        // later lookups find no shapes instead of crashing.
        ADD_FAILURE() << "the picture is not well-formed: " << describe(*fault);
        return {};
    }
    XmlElement svg = std::get<XmlElement>(read);
    EXPECT_EQ(svg.name, "svg");
    // The null check makes a missing namespace compare as an empty string and fail the
    // expectation, instead of dereferencing a null pointer.
    EXPECT_EQ(find_attribute(svg, "xmlns") ? *find_attribute(svg, "xmlns") : "",
              "http://www.w3.org/2000/svg");
    return svg;
}

// The title is fixed and contains '&', so any picture built here also fails to parse if the title
// is not escaped.
XmlElement picture(const std::vector<PrimitiveList>& lists, const ElementFrame& frame = {},
                   const Box& content = {}) {
    return parsed(picture_text(lists, frame, "sample & co", content));
}

// The vector is spelled out to pick the other overload; passing the list itself would call this
// function again without end.
XmlElement picture(const PrimitiveList& list) {
    return picture(std::vector<PrimitiveList>{list});
}

// Looks at the direct children of the root and compares the whole class attribute. Results are in
// document order, which is what the indexes in the expectations count on. The pointers lead into
// svg, so it must outlive them.
std::vector<const XmlElement*> with_class(const XmlElement& svg, std::string_view name) {
    std::vector<const XmlElement*> found;
    for (const XmlElement& e : svg.children) {
        const std::string* c = find_attribute(e, "class");
        if (c != nullptr && *c == name) found.push_back(&e);
    }
    return found;
}

// A missing attribute reads as "(none)", which lets the tables state absence as an ordinary
// expected value, as with {"font-weight", "(none)"}.
std::string attribute(const XmlElement& e, std::string_view name) {
    const std::string* v = find_attribute(e, name);
    return v != nullptr ? *v : "(none)";
}

struct View {
    double x = 0, y = 0, w = 0, h = 0;
    // The edges count as inside. y grows downwards, so y + h is the bottom of the view.
    bool holds(double px, double py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

// Reads the four numbers of the viewBox in order. A missing attribute arrives as "(none)", which
// fails the extraction and so the check. A width or height of zero fails too.
View view_box(const XmlElement& svg) {
    std::istringstream in(attribute(svg, "viewBox"));
    View v;
    in >> v.x >> v.y >> v.w >> v.h;
    EXPECT_TRUE(in && std::isfinite(v.w) && std::isfinite(v.h) && v.w > 0 && v.h > 0)
        << attribute(svg, "viewBox");
    return v;
}

// Shape expectations: which one (by class and position), its element name, and attributes.
struct Expected {
    std::string class_name;
    // Zero-based among the shapes of this class, in document order over the whole picture. The
    // ends of the first line are 0 and 1, so those of the second are 2 and 3.
    size_t index;
    std::string tag;
    // Just the attributes listed here are compared; others on the shape are ignored.
    std::vector<std::pair<std::string, std::string>> attributes;
};

void expect_shapes(const XmlElement& svg, const std::vector<Expected>& shapes) {
    for (const Expected& x : shapes) {
        auto found = with_class(svg, x.class_name);
        // ASSERT returns from this helper alone: the remaining expectations are skipped, but the
        // calling test goes on.
        ASSERT_GT(found.size(), x.index) << x.class_name;
        const XmlElement& e = *found[x.index];
        EXPECT_EQ(e.name, x.tag) << x.class_name << " " << x.index;
        for (const auto& [name, value] : x.attributes)
            EXPECT_EQ(attribute(e, name), value) << x.class_name << " " << x.index << " " << name;
    }
}

// Takes a colour as 0xRRGGBB. The casts keep the low byte, so 0x228b22 splits into 0x22, 0x8b and
// 0x22. The expectations rely on the nearest name being drawn with the very same digits.
ColorName named(std::uint32_t hex) {
    return nearest_color(Rgb{static_cast<std::uint8_t>(hex >> 16),
                             static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)});
}

const ColorName RED = named(0xff0000);
const ColorName BLUE = named(0x0000ff);

// The weight, rotation and colour keep their defaults. Size 3 is drawn as font-size 4, a factor of
// 4/3. Finish with the returned reference before adding another item, since growing the list may
// move the items.
Primitive& add_text(PrimitiveList& list, double x, double y, std::string_view value) {
    Primitive& p = list.items.emplace_back();
    p.kind = PrimitiveKind::Text;
    p.x = x;
    p.y = y;
    p.text = value;
    p.font_family = "Arial";
    p.font_size = 3;
    return p;
}

// A side of 0, the null character and not the digit, means the terminal has none of its own; the
// sinks then choose one from the content box.
Primitive& add_terminal(PrimitiveList& list, double x, double y, char side) {
    Primitive& p = list.items.emplace_back();
    p.kind = PrimitiveKind::Terminal;
    p.x = x;
    p.y = y;
    p.orientation = side;
    return p;
}

// The points go into list.points, which belongs to the list and not to the primitive. They must be
// added between the begin and end calls, which delimit this polygon.
void add_polygon(PrimitiveList& list, bool closed, Style style,
                 std::initializer_list<dxf::Point2> points) {
    begin_polygon(list, closed, style);
    list.points.insert(list.points.end(), points);
    end_polygon(list);
}

} // namespace

TEST(SvgWriter, EveryPrimitiveLandsAtTheElementsCoordinates) {
    PrimitiveList list;
    Primitive& ended = add_line(
        list, {-20, -10}, {20, -10},
        {.line_style = LineStyle::Dashed, .line_weight = LineWeight::Normal, .color = RED});
    ended.end1 = LineEnd::Triangle;
    ended.end_length1 = 3;
    // The length is left at its default, which comes out as 1.5: a circle of radius 0.75 centred
    // at 19.25, so that it touches the line's end at 20 from the inside.
    ended.end2 = LineEnd::Circle;
    Primitive& marked = add_line(
        list, {-20, 0}, {-20, 20},
        {.line_style = LineStyle::Dotted, .line_weight = LineWeight::Heavy, .color = BLUE});
    // Also of default length: two open strokes that run 1.5 back along the line and 0.75 to each
    // side of it.
    marked.end1 = LineEnd::Simple;
    marked.end2 = LineEnd::Diamond;
    // The diamond's tip is on the line's end (-20, 20), its far corner 4 back at y = 16, and its
    // side corners 2 out at half that length.
    marked.end_length2 = 4;
    add_curve_box(list, PrimitiveKind::Ellipse, 0, 0, 20, 10, {.filling = Filling::Horizontal});
    // The box is given by corner and size: (-10, -20) and 20 by 20 make a circle of radius 10
    // about (0, -10). With the start left at its default the arc begins at (10, -10).
    Primitive& arc = add_curve_box(list, PrimitiveKind::Arc, -10, -20, 20, 20,
                                   {.line_style = LineStyle::DashDotted,
                                    .line_weight = LineWeight::Heaviest,
                                    .color = named(0x228b22)});
    arc.angle = 90;
    add_polygon(
        list, true,
        {.line_weight = LineWeight::Normal, .filling = Filling::Solid, .color = named(0xff7f50)},
        {{25, 0}, {35, 0}, {30, 10}});
    add_polygon(list, false, {.filling = Filling::Solid, .color = RED},
                {{25, 15}, {35, 15}, {30, 25}});
    // Turned by 90 the text runs downwards from its point. Size 6 becomes font-size 8, and weight
    // 75 becomes 700.
    Primitive& text = add_text(list, 0, 30, "K1 <&>");
    text.rotation = 90;
    text.color = 0x1e90ff;
    text.font_family = "Sans Serif";
    text.font_size = 6;
    text.font_weight = 75;
    text.italic = true;
    add_terminal(list, -30, 0, 'w');
    // A terminal without a side of its own faces the content's nearest one.
    add_terminal(list, 0, 40, 0);
    // The frame is width, height and the origin's distance from its left and top edges, so it
    // starts at (-30, -20) and ends at (50, 40). The content box is given by two corners, here the
    // same area. The terminal at (0, 40) lies on its bottom edge, so its stub runs down to y = 44.
    XmlElement svg = picture({list}, {80, 60, 30, 20}, Box{-30, -20, 50, 40});

    expect_shapes(
        svg,
        {
            {"frame", 0, "rect", {{"x", "-30"}, {"y", "-20"}, {"width", "80"}, {"height", "60"}}},
            {"line",
             0,
             "line",
             {{"x1", "-20"},
              {"y1", "-10"},
              {"x2", "20"},
              {"y2", "-10"},
              {"stroke", "#ff0000"},
              {"stroke-width", "1"},
              {"stroke-dasharray", "4 2"}}},
            // The triangle points out of the line's first end, 3 long and 3 wide.
            {"line-end",
             0,
             "polygon",
             {{"points", "-20,-10 -17,-11.5 -17,-8.5"}, {"fill", "#ff0000"}}},
            {"line-end", 1, "circle", {{"cx", "19.25"}, {"cy", "-10"}, {"r", "0.75"}}},
            {"line",
             1,
             "line",
             {{"stroke", "#0000ff"}, {"stroke-width", "2"}, {"stroke-dasharray", "2 4"}}},
            {"line-end", 2, "polyline", {{"points", "-19.25,1.5 -20,0 -20.75,1.5"}}},
            {"line-end", 3, "polygon", {{"points", "-20,20 -22,18 -20,16 -18,18"}}},
            {"ellipse",
             0,
             "ellipse",
             {{"cx", "10"},
              {"cy", "5"},
              {"rx", "10"},
              {"ry", "5"},
              {"fill", "url(#hatch-hor-000000)"},
              {"vector-effect", "non-scaling-stroke"}}},
            // From 3 o'clock a quarter turn counter-clockwise on screen: up to 12 o'clock.
            {"arc",
             0,
             "path",
             {{"d", "M10 -10 A10 10 0 0 0 0 -20"},
              {"fill", "none"},
              {"stroke", "#228b22"},
              {"stroke-width", "3"},
              {"stroke-dasharray", "12 6 3 6"}}},
            {"polygon", 0, "polygon", {{"points", "25,0 35,0 30,10"}, {"fill", "#ff7f50"}}},
            // The editor fills no open polygon.
            {"polygon", 1, "polyline", {{"points", "25,15 35,15 30,25"}, {"fill", "none"}}},
            {"text",
             0,
             "text",
             {{"x", "0"},
              {"y", "30"},
              {"transform", "rotate(90 0 30)"},
              {"font-size", "8"},
              {"font-weight", "700"},
              {"font-style", "italic"},
              {"font-family", "'Sans Serif', sans-serif"},
              {"fill", "#1e90ff"}}},
            {"terminal", 0, "circle", {{"cx", "-30"}, {"cy", "0"}}},
            {"terminal-side", 0, "line", {{"x1", "-30"}, {"x2", "-34"}, {"y2", "0"}}},
            {"terminal", 1, "circle", {{"cx", "0"}, {"cy", "40"}}},
            {"terminal-side", 1, "line", {{"x2", "0"}, {"y2", "44"}}},
            {"hotspot", 0, "path", {{"d", "M-2 0H2M0 -2V2"}}},
        });
    // Compared after the reader has decoded it, so the markup characters must have been escaped in
    // the file.
    EXPECT_EQ(with_class(svg, "text")[0]->text, "K1 <&>");

    // The hatch is defined once, in the outline's colour.
    const XmlElement* defs = nullptr;
    for (const XmlElement& e : svg.children)
        if (e.name == "defs") defs = &e;
    ASSERT_NE(defs, nullptr);
    // The ellipse is the one hatched shape in the list, so a single pattern is expected.
    ASSERT_EQ(defs->children.size(), 1u);
    EXPECT_EQ(attribute(defs->children[0], "id"), "hatch-hor-000000");
    ASSERT_EQ(defs->children[0].children.size(), 1u);
    EXPECT_EQ(attribute(defs->children[0].children[0], "stroke"), "#000000");

    // The view holds the frame, the terminals' stubs and the text, which runs down from
    // (0, 30) well past the frame's bottom at 40.
    View view = view_box(svg);
    // -34 is the outer end of the west terminal's stub, 4 beyond x = -30, and -20 is the frame's
    // top.
    EXPECT_TRUE(view.holds(-34, -20));
    // 50 is the frame's right edge and 44 the end of the lower terminal's stub.
    EXPECT_TRUE(view.holds(50, 44));
    // From y = 30 this asks for 25 units for six characters of size 8, about half the size for
    // each.
    EXPECT_GT(view.y + view.h, 55);
    ASSERT_FALSE(svg.children.empty());
    EXPECT_EQ(svg.children[0].name, "title");
    EXPECT_EQ(svg.children[0].text, "sample & co");
}

// Angles are in degrees from 3 o'clock, and positive ones run counter-clockwise on screen. As y
// grows downwards, angle t lies at (10 cos t, -10 sin t): 90 gives (0, -10).
TEST(SvgWriter, ArcsFollowTheStartAndAngleConvention) {
    struct Case {
        // In the path, the large-arc flag is 1 for 270 but 0 for -180, and the sweep flag is 1 for
        // negative angles. A start of 450 acts as 90. A full turn is split into two halves through
        // (-10, 0), because SVG draws nothing for an arc whose ends coincide.
        double start, angle;
        std::string path; // "" when nothing is drawn
    };
    // A circle of radius 10 about the origin.
    const Case cases[] = {
        {0, 90, "M10 0 A10 10 0 0 0 0 -10"},
        {90, -180, "M0 -10 A10 10 0 0 1 0 10"}, // clockwise on screen, through 3 o'clock
        {0, 270, "M10 0 A10 10 0 1 0 0 10"},
        {-90, 90, "M0 10 A10 10 0 0 0 10 0"},
        {450, 90, "M0 -10 A10 10 0 0 0 -10 0"},
        {0, 360, "M10 0 A10 10 0 1 0 -10 0 A10 10 0 1 0 10 0"},
        {30, 0, ""},
    };
    for (const Case& c : cases) {
        PrimitiveList list;
        Primitive& arc = add_curve_box(list, PrimitiveKind::Arc, -10, -10, 20, 20, STYLE_THIN);
        arc.start = c.start;
        arc.angle = c.angle;
        XmlElement svg = picture(list);
        auto arcs = with_class(svg, "arc");
        // An arc without extent must leave no element at all, and there is then no shape whose
        // path could be read.
        if (c.path.empty()) {
            EXPECT_TRUE(arcs.empty()) << c.start << " " << c.angle;
            continue;
        }
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(attribute(*arcs[0], "d"), c.path) << c.start << " " << c.angle;
    }

    // The view takes the arc's own extent, not its whole circle's.
    PrimitiveList list;
    // The radius is 1000 and the arc spans 10 degrees, so it runs from (1000, 0) to about (984.8,
    // -173.6).
    add_curve_box(list, PrimitiveKind::Arc, -1000, -1000, 2000, 2000, STYLE_THIN).angle = 10;
    View view = view_box(picture(list));
    EXPECT_TRUE(view.holds(1000, 0));
    EXPECT_TRUE(view.holds(984.8, -173.6));
    // The whole circle would push the left and top edges out to -1000. The bound of -180 below
    // leaves just 6.4 units above the arc's highest point.
    EXPECT_GT(view.x, -20);
    EXPECT_GT(view.y, -180);
}

// Every case draws the same 4 by 4 ellipse, so a difference between cases comes from the style
// alone.
TEST(SvgWriter, StylesGiveOutlineFillAndDashes) {
    struct Case {
        const char* label;
        Style style;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    const ColorName GRAY = named(0xa0a0a4), PURPLE = named(0x881ca8);
    // Thin and normal outlines both have width 1; the thin one adds non-scaling-stroke, which
    // keeps its width on screen when the picture is scaled. Dash lengths grow with the width:
    // dashed is "4 2" at width 1 and "12 6" at width 3. A solid fill takes the outline's colour.
    const Case cases[] = {
        {"thin",
         STYLE_THIN,
         {{"stroke", "#000000"},
          {"stroke-width", "1"},
          {"vector-effect", "non-scaling-stroke"},
          {"fill", "none"}}},
        {"normal", STYLE_NORMAL, {{"stroke-width", "1"}, {"vector-effect", "(none)"}}},
        {"no outline", {.line_weight = LineWeight::None}, {{"stroke", "none"}}},
        {"filled",
         {.filling = Filling::Solid, .color = PURPLE},
         {{"fill", "#881ca8"}, {"stroke", "#881ca8"}}},
        {"the format's own gray",
         {.filling = Filling::Solid, .color = GRAY},
         {{"fill", "#a0a0a4"}}},
        {"a web colour",
         {.filling = Filling::Solid, .color = named(0xfffafa)},
         {{"fill", "#fffafa"}}},
        {"hatch in the outline colour",
         {.filling = Filling::BackDiagonal, .color = RED},
         {{"fill", "url(#hatch-bdiag-ff0000)"}}},
        {"dashed heaviest",
         {.line_style = LineStyle::Dashed, .line_weight = LineWeight::Heaviest},
         {{"stroke-width", "3"}, {"stroke-dasharray", "12 6"}}},
        {"dotted thin",
         {.line_style = LineStyle::Dotted},
         {{"vector-effect", "non-scaling-stroke"}, {"stroke-dasharray", "1 2"}}},
    };
    for (const Case& c : cases) {
        PrimitiveList list;
        add_curve_box(list, PrimitiveKind::Ellipse, 0, 0, 4, 4, c.style);
        XmlElement svg = picture(list);
        auto shapes = with_class(svg, "ellipse");
        ASSERT_EQ(shapes.size(), 1u) << c.label;
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(attribute(*shapes[0], name), value) << c.label << " " << name;
    }
}

TEST(SvgWriter, TextsKeepTheirCharactersLinesSizeAndColour) {
    struct Case {
        const char* label;
        // Changes the text that add_text has prepared, "t" at (1, 2) with size 3, before it is
        // drawn. The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer.
        void (*set)(Primitive&);
        std::vector<std::pair<std::string, std::string>> expected;
        std::string content; // the text element's text, or its lines joined by '|'
    };
    const Case cases[] = {
        {"characters kept, regular weight",
         [](Primitive& p) {
             // Holds quotes, a two-byte and a four-byte UTF-8 character, and two spaces in a row.
             // The spaces are why xml:space is expected to be "preserve": without it a viewer may
             // collapse them.
             p.text = "\"'\xC3\xA9\xF0\x9F\x98\x80  x";
             // 12.75 * 4/3 = 17. Weight 50 is the regular one and is written without a
             // font-weight, while the untouched default in the next case gives 100.
             p.font_size = 12.75;
             p.font_weight = 50;
         },
         {{"font-size", "17"}, {"font-weight", "(none)"}, {"xml:space", "preserve"}},
         "\"'\xC3\xA9\xF0\x9F\x98\x80  x"},
        {"the light weight the program writes, no size",
         [](Primitive& p) {
             // A size of zero has no usable scaled value, so the picture falls back to font-size
             // 12.
             p.font_size = 0;
             p.color = 0xabcdef;
         },
         {{"font-size", "12"}, {"font-weight", "100"}, {"fill", "#abcdef"}},
         "t"},
        {"a colour past six digits draws black",
         [](Primitive& p) {
             // One more than 0xffffff, the largest value six hexadecimal digits can hold.
             p.color = 0x1000000;
             // 450 is one whole turn and 90 degrees, so rotate(90) about the text's own point (1,
             // 2) is expected.
             p.rotation = 450;
         },
         {{"fill", "#000000"}, {"transform", "rotate(90 1 2)"}},
         "t"},
        {"a negative colour draws black",
         [](Primitive& p) { p.color = -1; },
         {{"fill", "#000000"}},
         "t"},
        {"whole turns", [](Primitive& p) { p.rotation = -360; }, {{"transform", "(none)"}}, "t"},
        {"no family",
         [](Primitive& p) { p.font_family = ""; },
         {{"font-family", "sans-serif"}},
         "t"},
        {"a family with a comma",
         [](Primitive& p) { p.font_family = "A,B"; },
         {{"font-family", "sans-serif"}, {"font-size", "4"}},
         "t"},
        {"a family CSS would need escapes for",
         [](Primitive& p) { p.font_family = "Evil\"F"; },
         {{"font-family", "sans-serif"}},
         "t"},
        {"lines", [](Primitive& p) { p.text = "one\ntwo\r\nthree"; }, {}, "one|two|three"},
        // A drawing's raw control bytes: the picture must stay XML.
        {"control bytes",
         [](Primitive& p) {
             // XML forbids this byte even as a character reference, so the picture shows U+FFFD in
             // its place, the bytes EF BF BD.
             p.text = "a\x15z";
             // In a family name the byte is not replaced: the whole name is given up for the
             // generic sans-serif.
             p.font_family = "Fam\x01ily";
         },
         {{"font-family", "sans-serif"}},
         "a\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        PrimitiveList list;
        c.set(add_text(list, 1, 2, "t"));
        XmlElement svg = picture(list);
        auto texts = with_class(svg, "text");
        ASSERT_EQ(texts.size(), 1u) << c.label;
        const XmlElement& t = *texts[0];
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(attribute(t, name), value) << c.label << " " << name;
        // A single line is the text element's own text. Several lines become child elements, and
        // the part below joins and checks those.
        if (t.children.empty()) {
            EXPECT_EQ(t.text, c.content) << c.label;
            continue;
        }
        // One line per line feed, each at the same left end, 1.2 sizes apart (4.8 units here).
        std::string joined;
        // Size 3 is drawn as 4, and 1.2 * 4 = 4.8, so the three lines sit at y = 2, 6.8 and 11.6.
        // The joined result also shows that the carriage return before a line feed is dropped.
        for (size_t i = 0; i < t.children.size(); ++i) {
            if (i > 0) joined += '|';
            joined += t.children[i].text;
            EXPECT_EQ(attribute(t.children[i], "x"), "1");
            EXPECT_NEAR(std::stod(attribute(t.children[i], "y")), 2 + 4.8 * static_cast<double>(i),
                        1e-9);
        }
        EXPECT_EQ(joined, c.content);
    }
}

TEST(SvgWriter, UndrawableShapesAreLeftOutAndTheViewStaysFinite) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // Three lists, because a list with a number out of range is left out whole; the bad shapes
    // would otherwise take the drawable ones with them.
    PrimitiveList not_a_number, too_wide, drawable;
    add_line(not_a_number, {NaN, 0}, {1, 1}, STYLE_THIN);
    // The width is still a finite double, but too large to be drawn.
    add_curve_box(too_wide, PrimitiveKind::Ellipse, 0, 0, 1e308, 1, STYLE_THIN);
    add_text(drawable, 0, 0, "far turned").rotation = 7e300;
    // An empty text produces no element, so one text is expected further down.
    add_text(drawable, 0, 0, "");
    // The widest polygon whose numbers are in range: its width is still finite.
    add_polygon(drawable, false, STYLE_THIN,
                {{-MAX_NUMBER_MAGNITUDE, 0}, {MAX_NUMBER_MAGNITUDE, 0}});
    add_polygon(drawable, false, STYLE_THIN, {{1, 1}});
    // Both points coincide, so the line is drawn but has no direction along which an end could be
    // placed.
    Primitive& dot = add_line(drawable, {0, 0}, {0, 0}, STYLE_THIN);
    dot.end1 = LineEnd::Triangle;
    dot.end2 = LineEnd::Circle;
    add_line(drawable, {0, 0}, {5, 0}, STYLE_THIN).end_length2 = 0;
    // The line above used up the returned reference to set the length, so the item is reached
    // again as the last of the list.
    drawable.items.back().end2 = LineEnd::Circle;
    XmlElement svg = picture({not_a_number, too_wide, drawable});

    EXPECT_TRUE(with_class(svg, "ellipse").empty());
    auto lines = with_class(svg, "line");
    // The line without length and the one to (5, 0). The line with NaN is absent, so the first x1
    // is "0".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(attribute(*lines[0], "x1"), "0");
    // Neither a line without length nor an end of no size gives a mark.
    EXPECT_TRUE(with_class(svg, "line-end").empty());
    auto texts = with_class(svg, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "far turned");
    // A huge rotation keeps its place in the turn: 7 x 10^300 is 56 degrees past whole turns.
    EXPECT_EQ(attribute(*texts[0], "transform"), "rotate(56 0 0)");
    EXPECT_EQ(with_class(svg, "polygon").size(), 1u); // a single point draws nothing
    view_box(svg);                                    // finite and positive
    // The picture's size is checked apart from its viewBox, as the widest polygon spans twice the
    // largest allowed number.
    EXPECT_NE(attribute(svg, "width"), "inf");
}

// The element and the picture backend take the same list; every primitive the element holds
// is in the picture, in the same order, at the same place and in the same colour.
TEST(SinkBackends, ElementAndPictureDrawTheSameList) {
    std::vector<PrimitiveList> lists(3);
    Primitive& line = add_line(lists[0], {-5, 2.5}, {7, -0.0}, {.color = RED});
    // The end is an attribute of the line in the element but a shape of its own in the picture, so
    // it is filtered out before the two are paired.
    line.end2 = LineEnd::Triangle;
    add_curve_box(lists[0], PrimitiveKind::Ellipse, 1, 2, 6, 4,
                  {.filling = Filling::Solid, .color = named(0xff7f50)});
    add_curve_box(lists[1], PrimitiveKind::Arc, -4, -4, 8, 8, {.line_weight = LineWeight::Heavy})
        .angle = -120;
    add_polygon(lists[1], true, {.filling = Filling::Vertical, .color = BLUE},
                {{0, 0}, {3, 0}, {3, 3}});
    // This colour is compared as written on both sides, since a text carries a plain number and
    // not one of the named colours.
    Primitive& text = add_text(lists[2], 2, 3, "R&D <1>");
    text.color = 0x123456;
    // No side given, so both backends have to derive one. The content reaches from (-5, -4) to
    // (10, 4) and the terminal lies on its right edge, hence "e" below.
    add_terminal(lists[2], 10, 0, 0);
    // Left out whole by both: one number out of range.
    PrimitiveList refused;
    // This line is in range by itself. It must vanish with its neighbour, and the count of six
    // primitives further down would show it if it did not.
    add_line(refused, {1, 1}, {2, 2}, STYLE_THIN);
    add_line(refused, {1, 1}, {2, 2 * MAX_NUMBER_MAGNITUDE}, STYLE_THIN);
    lists.push_back(refused);
    const Box content{-5, -4, 10, 4};

    XmlNode root = XmlNode::create("definition");
    XmlNode description = XmlNode::create("description");
    int scratch = ::memfd_create("body", 0);
    // Gets the same content box as the element's sink below; with a different one the two could
    // choose different sides for the terminal.
    PictureSink drawn(scratch, {}, "both", content);
    std::string element = test::streamed([&](OutputStream& out) {
        DocumentStream document = begin_document(root, description, out);
        ElementSink written(document, content);
        // The pair passes each primitive on to both sinks, so one walk over the lists fills the
        // element and the picture in the same order.
        SinkPair both(written, drawn);
        for (const PrimitiveList& list : lists) sink_primitives(both, list);
        // The document is ended while its output stream still exists, after the last list has been
        // sunk.
        EXPECT_EQ(end_document(document), std::nullopt);
    });
    // The picture can be finished only now: its sink was filled inside the lambda above, while the
    // element was being written.
    XmlElement svg = parsed(test::streamed(
        [&](OutputStream& out) { EXPECT_EQ(finish_picture(drawn, out), std::nullopt); }));
    XmlReadResult read = read_xml(element);
    ASSERT_TRUE(std::holds_alternative<XmlElement>(read)) << element;
    std::vector<XmlElement> primitives;
    for (const XmlElement& part : std::get<XmlElement>(read).children)
        if (part.name == "description") primitives = part.children;

    std::vector<const XmlElement*> shapes;
    // Drops what has no primitive of its own in the element: line ends, terminal stubs, frame,
    // hotspot, background, title and definitions. What remains should pair up with the element's
    // primitives by position.
    for (const XmlElement& e : svg.children)
        if (std::string c = attribute(e, "class");
            c != "line-end" && c != "terminal-side" && c != "frame" && c != "hotspot" &&
            c != "background" && e.name != "title" && e.name != "defs")
            shapes.push_back(&e);
    // Line, ellipse, arc, polygon, text and terminal. Both counts are asserted because the loop
    // below uses one index for the two vectors.
    ASSERT_EQ(primitives.size(), 6u) << element;
    ASSERT_EQ(shapes.size(), primitives.size());
    // Comparing numbers instead of text allows the backends to spell a value differently, such as
    // -0 and 0. std::stod throws on a missing attribute, which also fails the test.
    auto number = [](const XmlElement& e, std::string_view name) {
        return std::stod(attribute(e, name));
    };
    // The colour the editor draws for each name the element uses.
    const std::pair<std::string, std::string> NAMES[] = {{"red", "#ff0000"},
                                                         {"black", "#000000"},
                                                         {"HTMLOrangeCoral", "#ff7f50"},
                                                         {"blue", "#0000ff"}};
    auto drawn_colour = [&](const XmlElement& e) {
        std::string style = attribute(e, "style");
        // Skips the six characters of "color:" and takes everything after them, so the colour has
        // to be the last entry of the style.
        std::string name = style.substr(style.find("color:") + 6);
        for (const auto& [n, hex] : NAMES)
            if (n == name) return hex;
        ADD_FAILURE() << "no colour for " << style;
        return std::string();
    };
    for (size_t i = 0; i < primitives.size(); ++i) {
        const XmlElement& p = primitives[i];
        const XmlElement& s = *shapes[i];
        SCOPED_TRACE(p.name);
        // The picture's class names are the element's tag names, which also proves the order is
        // the same.
        EXPECT_EQ(attribute(s, "class"), p.name);
        if (p.name == "line") {
            for (const char* n : {"x1", "y1", "x2", "y2"}) EXPECT_EQ(number(s, n), number(p, n));
            EXPECT_EQ(attribute(s, "stroke"), drawn_colour(p));
        } else if (p.name == "ellipse") {
            // The element stores corner and size, the picture centre and radii: x = 1 with width 6
            // gives cx = 4, and height 4 gives ry = 2.
            EXPECT_EQ(number(s, "cx"), number(p, "x") + number(p, "width") / 2);
            EXPECT_EQ(number(s, "ry"), number(p, "height") / 2);
            EXPECT_EQ(attribute(s, "fill"), drawn_colour(p));
        } else if (p.name == "arc") {
            EXPECT_EQ(attribute(s, "stroke-width"), "2"); // line-weight:hight
            EXPECT_NE(attribute(p, "style").find("line-weight:hight"), std::string::npos);
        } else if (p.name == "polygon") {
            // Here the spelling must agree as well: the element's numbered attributes are joined
            // into the picture's form, "0,0 3,0 3,3".
            EXPECT_EQ(attribute(s, "points"), attribute(p, "x1") + "," + attribute(p, "y1") + " " +
                                                  attribute(p, "x2") + "," + attribute(p, "y2") +
                                                  " " + attribute(p, "x3") + "," +
                                                  attribute(p, "y3"));
            // A hatched polygon refers to a pattern whose name carries the direction and the
            // outline's colour, here vertical and blue.
            EXPECT_EQ(attribute(s, "fill"), "url(#hatch-ver-0000ff)");
            EXPECT_NE(attribute(p, "style").find("filling:ver"), std::string::npos);
        } else if (p.name == "text") {
            EXPECT_EQ(s.text, attribute(p, "text"));
            EXPECT_EQ(attribute(s, "fill"), attribute(p, "color"));
            EXPECT_EQ(number(s, "x"), number(p, "x"));
        } else if (p.name == "terminal") {
            // Both face the side of the content nearest to the terminal.
            EXPECT_EQ(attribute(p, "orientation"), "e");
            const XmlElement* side = with_class(svg, "terminal-side").at(0);
            // The list has one terminal, so the first stub is its own. Growing x means that it
            // points east.
            EXPECT_GT(number(*side, "x2"), number(*side, "x1"));
        }
    }
}
