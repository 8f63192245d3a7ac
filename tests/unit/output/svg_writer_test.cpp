// The SVG picture of an element: read back as XML and checked as data, shape by shape.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "svg_writer.h"
#include "test_support.h"
#include "xml_reader.h"

using qm::XmlElement;

namespace {

// A document laid out as the program writes one, around these primitives.
std::string element_document(const std::string& primitives,
                             const std::string& frame = "height=\"10\" width=\"10\" "
                                                        "hotspot_x=\"0\" hotspot_y=\"0\"") {
    // Frame text goes straight after the definition tag's name and primitives go in as they stand,
    // so callers supply text already escaped for XML. The default frame is 10 by 10 with its top
    // left corner at the origin, and the name's &amp; lets a test see the title decoded.
    return "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n"
           "<definition " +
           frame +
           " version=\"0.80\" link_type=\"simple\" type=\"element\">\n"
           "\t<uuid uuid=\"{00000000-0000-4000-8000-000000000000}\" />\n"
           "\t<names>\n\t\t<name lang=\"en\">sample &amp; co</name>\n\t</names>\n"
           "\t<informations>Created using quillmark!</informations>\n"
           "\t<description>\n" +
           primitives + "\t</description>\n</definition>\n";
}

// The picture, read back: it must be well-formed XML with an svg root.
XmlElement picture(const std::string& document) {
    // Each failure is recorded without stopping the test, and an empty element comes back. It has
    // no children and no attributes, so with_class then finds nothing and attribute gives
    // "(none)"; callers that go on to index a shape assert the count first or rely on the picture
    // having succeeded.
    qm::SvgResult result = qm::element_svg(document);
    if (auto* error = std::get_if<qm::SvgError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    // Reading the picture back lets the tests compare decoded names and values instead of raw
    // text, so they don't depend on its spacing or attribute order. It also proves that whatever
    // came from the element was escaped properly.
    qm::XmlReadResult read = qm::read_xml(std::get<std::string>(result));
    if (auto* fault = std::get_if<qm::XmlReadError>(&read)) {
        ADD_FAILURE() << "the picture is not well-formed: " << describe(*fault);
        return {};
    }
    XmlElement svg = std::get<XmlElement>(read);
    EXPECT_EQ(svg.name, "svg");
    EXPECT_EQ(qm::find_attribute(svg, "xmlns") ? *qm::find_attribute(svg, "xmlns") : "",
              "http://www.w3.org/2000/svg");
    return svg;
}

// Looks at the direct children of the root and keeps document order, which is what gives the
// positions used by the tests their meaning. The class must match as a whole value. The pointers
// lead into svg.children, so the element has to outlive the result and stay unchanged.
std::vector<const XmlElement*> with_class(const XmlElement& svg, std::string_view name) {
    std::vector<const XmlElement*> found;
    for (const XmlElement& e : svg.children) {
        const std::string* c = qm::find_attribute(e, "class");
        if (c != nullptr && *c == name) found.push_back(&e);
    }
    return found;
}

// A missing attribute reads as "(none)" rather than as an empty string, so a table of expected
// values can also demand that an attribute is absent, as the font-weight and stroke-dasharray
// cases do.
std::string attribute(const XmlElement& e, std::string_view name) {
    const std::string* v = qm::find_attribute(e, name);
    return v != nullptr ? *v : "(none)";
}

// A rectangle in the picture's own units, with y growing downwards: x and y are its top left
// corner. Its edges count as inside, so a point lying exactly on the border is held.
struct View {
    double x = 0, y = 0, w = 0, h = 0;
    bool holds(double px, double py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

// The four numbers must be separated by white space. A missing or unreadable one puts the stream
// in a failed state, which the check below reports together with a size that is zero, negative or
// not finite. A test may therefore call this just for its checks and drop the result.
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
    // Counts among the shapes of the same class, not among all children of the root. Marks of
    // class line-end are numbered across lines: with two marks on each line, 0 and 1 belong to the
    // first line and 2 and 3 to the second.
    size_t index;
    // Kept apart from the class because the two can differ: the class tells which primitive a
    // shape came from, the tag which SVG element draws it. An arc becomes a path, and an open
    // polygon becomes a polyline.
    std::string tag;
    // Attributes left out of this list are not compared, so an entry names just what its case is
    // about.
    std::vector<std::pair<std::string, std::string>> attributes;
};

// The function returns nothing because ASSERT_GT needs that. A missing shape ends this helper
// before the pointer is used and skips the remaining expectations, but the calling test carries on
// after the call.
void expect_shapes(const XmlElement& svg, const std::vector<Expected>& shapes) {
    for (const Expected& x : shapes) {
        auto found = with_class(svg, x.class_name);
        ASSERT_GT(found.size(), x.index) << x.class_name;
        const XmlElement& e = *found[x.index];
        EXPECT_EQ(e.name, x.tag) << x.class_name << " " << x.index;
        for (const auto& [name, value] : x.attributes)
            EXPECT_EQ(attribute(e, name), value) << x.class_name << " " << x.index << " " << name;
    }
}

// Normal weight gives a stroke one unit wide and dashes of "4 2"; other weights multiply the dash
// lengths by their width, so dashes at width 3 are "12 6".
const char* const STYLE_RED_DASHED = "line-style:dashed;line-weight:normal;filling:none;color:red";

} // namespace

TEST(SvgWriter, EveryPrimitiveLandsAtTheElementsCoordinates) {
    // The second line leaves out length1, so its first mark shows the default length of 1.5. The
    // rectangle has a negative width, and the terminals face west and south so that their stubs
    // reach past the frame.
    const std::string primitives =
        std::string("\t\t<line x1=\"-20\" y1=\"-10\" length1=\"3\" end1=\"triangle\" x2=\"20\" "
                    "y2=\"-10\" length2=\"1.5\" end2=\"circle\" antialias=\"false\" style=\"") +
        STYLE_RED_DASHED +
        "\" />\n"
        "\t\t<line x1=\"-20\" y1=\"0\" end1=\"simple\" x2=\"-20\" y2=\"20\" length2=\"4\" "
        "end2=\"diamond\" style=\"line-style:dotted;line-weight:hight;filling:none;color:blue\" "
        "/>\n"
        "\t\t<ellipse x=\"0\" y=\"0\" height=\"10\" width=\"20\" antialias=\"false\" "
        "style=\"line-style:normal;line-weight:thin;filling:hor;color:black\" />\n"
        "\t\t<arc x=\"-10\" y=\"-20\" width=\"20\" height=\"20\" start=\"0\" angle=\"90\" "
        "style=\"line-style:dashdotted;line-weight:eleve;filling:none;color:"
        "HTMLGreenForestGreen\" />\n"
        "\t\t<polygon x1=\"25\" y1=\"0\" x2=\"35\" y2=\"0\" x3=\"30\" y3=\"10\" closed=\"true\" "
        "style=\"line-style:normal;line-weight:normal;filling:HTMLOrangeCoral;color:black\" />\n"
        "\t\t<polygon x1=\"25\" y1=\"15\" x2=\"35\" y2=\"15\" x3=\"30\" y3=\"25\" "
        "closed=\"false\" style=\"filling:red\" />\n"
        "\t\t<text x=\"0\" y=\"30\" rotation=\"90\" color=\"#1e90ff\" text=\"K1 &lt;&amp;&gt;\" "
        "font=\"Sans Serif,6,-1,5,75,1,0,0,0,0,normal\" />\n"
        "\t\t<rect x=\"45\" y=\"30\" width=\"-10\" height=\"5\" style=\"filling:black\" />\n"
        "\t\t<circle x=\"-28\" y=\"30\" diameter=\"6\" />\n"
        "\t\t<terminal x=\"-30\" y=\"0\" orientation=\"w\" />\n"
        "\t\t<terminal x=\"0\" y=\"40\" orientation=\"s\" />\n";
    // The hotspot is the origin of the coordinates, so the frame starts at minus the hotspot: 80
    // by 60 with the hotspot at (30, 20) covers x from -30 to 50 and y from -20 to 40. The shapes
    // keep their own coordinates.
    XmlElement svg = picture(element_document(
        primitives, "height=\"60\" width=\"80\" hotspot_x=\"30\" hotspot_y=\"20\""));

    // Marks lie inside the line's length. The circle of length 1.5 at x = 20 has radius 0.75 and
    // its centre at 20 - 0.75 = 19.25; the diamond of length 4 at y = 20 reaches back to 16 and is
    // widest at 18. Boxes turn into centres and radii: the circle at (-28, 30) with diameter 6 is
    // centred on (-25, 33). Font size 6 becomes 8, a factor of 4/3.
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
            // A box given with a negative side covers the same place.
            {"rect",
             0,
             "rect",
             {{"x", "35"}, {"y", "30"}, {"width", "10"}, {"height", "5"}, {"fill", "#000000"}}},
            {"circle", 0, "circle", {{"cx", "-25"}, {"cy", "33"}, {"r", "3"}}},
            {"terminal", 0, "circle", {{"cx", "-30"}, {"cy", "0"}}},
            {"terminal-side", 0, "line", {{"x1", "-30"}, {"x2", "-34"}, {"y2", "0"}}},
            {"terminal", 1, "circle", {{"cx", "0"}, {"cy", "40"}}},
            {"terminal-side", 1, "line", {{"x2", "0"}, {"y2", "44"}}},
            {"hotspot", 0, "path", {{"d", "M-2 0H2M0 -2V2"}}},
        });
    // The characters pass through two rounds of escaping: decoded from the element, escaped again
    // in the picture and decoded by the reader here. A round too many or too few would show up as
    // entity names or broken XML.
    EXPECT_EQ(with_class(svg, "text")[0]->text, "K1 <&>");

    // The hatch is defined once, in the outline's colour.
    ASSERT_FALSE(svg.children.empty());
    // The definitions are looked up by element name, as with_class finds shapes by their class.
    // The pattern's id joins the hatch kind and the colour, so one kind in two colours gets two
    // ids, and the ellipse's fill refers to this very id.
    const XmlElement* defs = nullptr;
    for (const XmlElement& e : svg.children)
        if (e.name == "defs") defs = &e;
    ASSERT_NE(defs, nullptr);
    ASSERT_EQ(defs->children.size(), 1u);
    EXPECT_EQ(attribute(defs->children[0], "id"), "hatch-hor-000000");
    ASSERT_EQ(defs->children[0].children.size(), 1u);
    EXPECT_EQ(attribute(defs->children[0].children[0], "stroke"), "#000000");

    // The view holds the frame, the terminals' stubs and the text, which runs down from
    // (0, 30) well past the frame's bottom at 40.
    View view = view_box(svg);
    // x = -34 is the tip of the west terminal's stub, four units out from -30, and y = -20 is the
    // frame's top. In the next check 50 is the frame's right edge and 44 the tip of the south
    // stub.
    EXPECT_TRUE(view.holds(-34, -20));
    EXPECT_TRUE(view.holds(50, 44));
    EXPECT_GT(view.y + view.h, 55);
    ASSERT_FALSE(svg.children.empty());
    EXPECT_EQ(svg.children[0].name, "title");
    EXPECT_EQ(svg.children[0].text, "sample & co");
}

TEST(SvgWriter, ArcsFollowTheStartAndAngleConvention) {
    // Angles are in degrees from 3 o'clock, positive counter-clockwise on screen; as y points
    // down, 90 is (0, -10). In the path the two flags before the end point are large-arc, set for
    // 270 but not for 180, and sweep, set for a negative angle. A start of 450 equals 90. A full
    // turn needs two half arcs, since SVG draws nothing for an arc that ends where it starts.
    struct Case {
        std::string start, angle;
        std::string path; // "" when nothing is drawn
    };
    // A circle of radius 10 about the origin.
    const Case cases[] = {
        {"0", "90", "M10 0 A10 10 0 0 0 0 -10"},
        {"90", "-180", "M0 -10 A10 10 0 0 1 0 10"}, // clockwise on screen, through 3 o'clock
        {"0", "270", "M10 0 A10 10 0 1 0 0 10"},
        {"-90", "90", "M0 10 A10 10 0 0 0 10 0"},
        {"450", "90", "M0 -10 A10 10 0 0 0 -10 0"},
        {"0", "360", "M10 0 A10 10 0 1 0 -10 0 A10 10 0 1 0 10 0"},
        {"30", "0", ""},
    };
    for (const Case& c : cases) {
        XmlElement svg = picture(element_document("<arc x=\"-10\" y=\"-10\" width=\"20\" "
                                                  "height=\"20\" start=\"" +
                                                  c.start + "\" angle=\"" + c.angle + "\" />"));
        auto arcs = with_class(svg, "arc");
        if (c.path.empty()) {
            EXPECT_TRUE(arcs.empty()) << c.start << " " << c.angle;
            continue;
        }
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(attribute(*arcs[0], "d"), c.path) << c.start << " " << c.angle;
    }

    // The view takes the arc's own extent, not its whole circle's.
    XmlElement svg = picture(element_document(
        "<arc x=\"-1000\" y=\"-1000\" width=\"2000\" height=\"2000\" start=\"0\" angle=\"10\" />"));
    // The ten-degree arc runs from (1000, 0) to (1000 cos 10, -1000 sin 10), about (984.8,
    // -173.6). A view of the whole circle would begin at -1000 both ways. The frame at the origin
    // still pulls the left edge to about 0, so the limits of -20 and -180 leave room for a small
    // margin.
    View view = view_box(svg);
    EXPECT_TRUE(view.holds(1000, 0));
    EXPECT_TRUE(view.holds(984.8, -173.6));
    EXPECT_GT(view.x, -20);
    EXPECT_GT(view.y, -180);
}

TEST(SvgWriter, StylesGiveOutlineFillAndDashes) {
    struct Case {
        std::string style;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    // Parts missing from a style take their defaults, and unknown words fall back as well: brown
    // gives black, heavy gives width 1, wavy gives a solid line. A filling has to be a known name,
    // so "#123456" fills nothing. A hatch is drawn in the outline's colour, which is why fdiag
    // with no colour leaves no fill.
    const Case cases[] = {
        {"", {{"stroke", "#000000"}, {"stroke-width", "1"}, {"fill", "none"}}},
        {"line-weight:none", {{"stroke", "none"}}},
        {"color:none", {{"stroke", "none"}}},
        {"color:brown", {{"stroke", "#000000"}}}, // not a colour name of the format
        {"filling:gray;color:purple", {{"fill", "#a0a0a4"}, {"stroke", "#881ca8"}}},
        {"filling:HTMLWhiteSnow", {{"fill", "#fffafa"}}},
        {"filling:#123456", {{"fill", "none"}}},
        {"filling:bdiag;color:red", {{"fill", "url(#hatch-bdiag-ff0000)"}}},
        {"filling:fdiag;color:none", {{"fill", "none"}, {"stroke", "none"}}},
        {"line-weight:eleve;line-style:dashed",
         {{"stroke-width", "3"}, {"stroke-dasharray", "12 6"}}},
        {"line-weight:thin;line-style:dotted",
         {{"vector-effect", "non-scaling-stroke"}, {"stroke-dasharray", "1 2"}}},
        {"line-style:wavy;line-weight:heavy",
         {{"stroke-width", "1"}, {"stroke-dasharray", "(none)"}}},
    };
    for (const Case& c : cases) {
        XmlElement svg = picture(element_document(
            "<ellipse x=\"0\" y=\"0\" width=\"4\" height=\"4\" style=\"" + c.style + "\" />"));
        auto shapes = with_class(svg, "ellipse");
        ASSERT_EQ(shapes.size(), 1u) << c.style;
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(attribute(*shapes[0], name), value) << c.style << " " << name;
    }
}

TEST(SvgWriter, TextsKeepTheirCharactersLinesSizeAndColour) {
    struct Case {
        std::string attributes; // of the text primitive
        std::vector<std::pair<std::string, std::string>> expected;
        std::string content; // the text element's text, or its lines joined by '|'
    };
    // Sizes grow by 4/3, so 12.75 gives 17, while a size of 0 falls back to 12. The fifth font
    // field is the weight, where 50 is plain and 0 gives 100; the last two in the ROMANS case are
    // underline and strike-out. Text colours need # and six digits, otherwise black is used. A
    // family holding a quote or control byte is replaced whole, but a control byte in the text
    // becomes U+FFFD.
    const Case cases[] = {
        {"text=\"&quot;&apos;\xC3\xA9\xF0\x9F\x98\x80  x\" font=\"Arial,12.75,-1,5,50,0,0,0\"",
         {{"font-size", "17"}, {"font-weight", "(none)"}, {"xml:space", "preserve"}},
         "\"'\xC3\xA9\xF0\x9F\x98\x80  x"},
        {"text=\"t\" font=\"ROMANS,0,-1,5,0,0,1,1\" color=\"#ABCDEF\"",
         {{"font-size", "12"},
          {"font-weight", "100"},
          {"text-decoration", "underline line-through"},
          {"fill", "#abcdef"}},
         "t"},
        {"text=\"t\" font=\",3\" color=\"red\"",
         {{"font-family", "sans-serif"}, {"fill", "#000000"}},
         "t"},
        {"text=\"t\" color=\"#1000000\" rotation=\"450\"",
         {{"fill", "#000000"}, {"transform", "rotate(90 1 2)"}},
         "t"},
        {"text=\"t\" rotation=\"-360\"", {{"transform", "(none)"}}, "t"},
        {"text=\"t\" font=\"Evil&quot;Family,3\"", {{"font-family", "sans-serif"}}, "t"},
        {"text=\"one\ntwo\r\nthree\" font=\"A,3\"", {}, "one|two|three"},
        // An element holding a drawing's raw control bytes: the picture must stay XML.
        {"text=\"a\x15z\" font=\"Fam\x01ily,3\"",
         {{"font-family", "sans-serif"}},
         "a\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) {
        XmlElement svg = picture(element_document("<text x=\"1\" y=\"2\" " + c.attributes + " />"));
        auto texts = with_class(svg, "text");
        ASSERT_EQ(texts.size(), 1u) << c.attributes;
        const XmlElement& t = *texts[0];
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(attribute(t, name), value) << c.attributes << " " << name;
        // A text of one line sits directly in the text element. With several lines each has its
        // own child element, and the parts are joined below for the comparison.
        if (t.children.empty()) {
            EXPECT_EQ(t.text, c.content);
            continue;
        }
        // One line per line feed, each at the same left end, 1.2 sizes apart (4 units here).
        std::string joined;
        for (size_t i = 0; i < t.children.size(); ++i) {
            if (i > 0) joined += '|';
            joined += t.children[i].text;
            EXPECT_EQ(attribute(t.children[i], "x"), "1");
            // With y = 2 and a step of 4.8 the three lines fall at 2, 6.8 and 11.6. The tolerance
            // is there because 4.8 has no exact binary form, so sums and products of it may differ
            // in the last digit.
            EXPECT_NEAR(std::stod(attribute(t.children[i], "y")), 2 + 4.8 * static_cast<double>(i),
                        1e-9);
        }
        EXPECT_EQ(joined, c.content);
    }
}

TEST(SvgWriter, UndrawableShapesAreLeftOutAndTheViewStaysFinite) {
    // A coordinate that is not finite drops its own shape and not the picture, unlike one in the
    // frame, which is an error. The first polygon's x values are the two ends of the double range:
    // each is finite, but their distance overflows to infinity, which must not reach the view or
    // the picture's width.
    XmlElement svg = picture(element_document(
        "<line x1=\"NaN\" y1=\"0\" x2=\"1\" y2=\"1\" />\n"
        "<ellipse x=\"0\" y=\"0\" width=\"inf\" height=\"1\" />\n"
        "<text x=\"0\" y=\"0\" rotation=\"7" +
        std::string(300, '0') +
        "\" text=\"far turned\" />\n"
        "<text x=\"0\" y=\"0\" text=\"\" />\n"
        "<polygon x1=\"-179769313486231570" +
        std::string(291, '0') + "\" y1=\"0\" x2=\"179769313486231570" + std::string(291, '0') +
        "\" y2=\"0\" />\n"
        "<polygon x1=\"1\" y1=\"1\" />\n"
        "<polygon x1=\"1\" y1=\"1\" x2=\"2\" y2=\"2\" x4=\"3\" y4=\"3\" x3=\"9\" />\n"
        "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"0\" end1=\"triangle\" end2=\"circle\" />\n"
        "<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\" end1=\"arrow\" length2=\"0\" end2=\"circle\" "
        "/>\n"
        "<unknown x=\"1\" />\n"));
    EXPECT_TRUE(with_class(svg, "ellipse").empty());
    auto lines = with_class(svg, "line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(attribute(*lines[0], "x1"), "0");
    // Neither a line without length nor an unknown end or a zero size gives a mark.
    EXPECT_TRUE(with_class(svg, "line-end").empty());
    auto texts = with_class(svg, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "far turned");
    // A huge rotation keeps its place in the turn: 7 x 10^300 is 56 degrees past whole turns.
    EXPECT_EQ(attribute(*texts[0], "transform"), "rotate(56 0 0)");
    auto polygons = with_class(svg, "polygon");
    // The last polygon stops at its first incomplete pair: x3 has no y3, so the complete fourth
    // pair is not used either.
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(attribute(*polygons[1], "points"), "1,1 2,2"); // x3 lacks its y3
    view_box(svg);                                           // finite and positive
    EXPECT_NE(attribute(svg, "width"), "inf");
}

// A renderer draws what a scaled drawing makes: a picture of at least a pixel each way, dashes
// as long on screen as at full size, and fonts at sizes it can hold.
TEST(SvgWriter, HugeAndThinElementsStayDrawable) {
    // std::stod stops at the space, so this reads the first dash of the list and ignores the gaps.
    auto first_dash = [](const XmlElement& e) {
        return std::stod(attribute(e, "stroke-dasharray"));
    };
    XmlElement small = picture(element_document(
        "<line x1=\"0\" y1=\"0\" x2=\"9\" y2=\"0\" style=\"line-style:dashed\" />"));
    EXPECT_EQ(attribute(*with_class(small, "frame")[0], "stroke-dasharray"), "4 3");
    EXPECT_EQ(attribute(*with_class(small, "line")[0], "stroke-dasharray"), "4 2");

    // Ten million units wide and ten high, with a dashed line and a text of 4e6 units.
    XmlElement thin = picture(element_document(
        "<line x1=\"0\" y1=\"5\" x2=\"1e7\" y2=\"5\" style=\"line-style:dashed\" />\n"
        "<text x=\"3000000\" y=\"2\" font=\"Arial,3000000\" rotation=\"90\" text=\"K1\" />",
        "height=\"10\" width=\"10000000\" hotspot_x=\"0\" hotspot_y=\"0\""));
    View view = view_box(thin);
    // Pixels on screen for each unit of the view. Here 2000 pixels span at least ten million
    // units, so it is at most 0.0002, and ten units of height would come to 0.002 pixels without
    // the lower bound of one pixel checked below.
    double zoom = std::stod(attribute(thin, "width")) / view.w;
    EXPECT_EQ(attribute(thin, "width"), "2000");
    EXPECT_GE(std::stod(attribute(thin, "height")), 1.0);
    // A dash of 4 units at the ordinary 4 pixels a unit is 16 pixels long. At a zoom near 0.0002
    // that takes about 80000 units, so the dash lengths have to grow as the zoom shrinks.
    EXPECT_NEAR(first_dash(*with_class(thin, "frame")[0]) * zoom, 16, 1e-6);
    EXPECT_NEAR(first_dash(*with_class(thin, "line")[0]) * zoom, 16, 1e-6);
    const XmlElement& text = *with_class(thin, "text")[0];
    // The scale carries the size that the font attribute cannot: 400 x 10000 is the wanted
    // 4000000. It also applies to the position, so x and y are divided by it: 300 x 10000 =
    // 3000000 and 0.0002 x 10000 = 2. The rotation stands first and so acts on the scaled text,
    // about a centre in full-size units.
    EXPECT_EQ(attribute(text, "transform"), "rotate(90 3000000 2) scale(10000)");
    EXPECT_EQ(attribute(text, "font-size"), "400");
    EXPECT_EQ(attribute(text, "x"), "300");
    EXPECT_EQ(attribute(text, "y"), "0.0002");
}

TEST(SvgWriter, BadDocumentsGiveOneLineErrors) {
    std::string cut_document = element_document("");
    // The cut falls after </name> and before </names>, so names is the innermost element still
    // open, and the error's position is the length of the cut text.
    cut_document.resize(cut_document.find("\t</names>"));
    struct Case {
        std::string document;
        std::string message;
    };
    // A number must fill its whole attribute: a leading space, a trailing letter or an empty value
    // is refused. "inf" and "nan" do read as numbers and are caught by the separate check of the
    // frame. A quoted value is cut after 40 characters, and a line feed in it is written as \x0a,
    // which keeps the message on one line.
    const Case cases[] = {
        {"", "the element document is not well-formed: byte 0: expected '<'"},
        {cut_document, "the element document is not well-formed: byte " +
                           std::to_string(cut_document.size()) + ": element <names> is not closed"},
        {"<svg />", "the element document's root is <svg>, not <definition>"},
        {"<definition width=\"10\" height=\"10\" hotspot_x=\"0\" />",
         "<definition> has no hotspot_y"},
        {element_document("", "width=\"ten\" height=\"10\" hotspot_x=\"0\" hotspot_y=\"0\""),
         "<definition> width is not a number: \"ten\""},
        {element_document("", "width=\"inf\" height=\"10\" hotspot_x=\"0\" hotspot_y=\"0\""),
         "the element's frame is not finite"},
        {element_document("", "width=\"10\" height=\"nan\" hotspot_x=\"0\" hotspot_y=\"0\""),
         "the element's frame is not finite"},
        {element_document("<line x1=\"0\" y1=\"0\" x2=\"1\" />"), "<line> has no y2"},
        {element_document("<arc x=\"0\" y=\"0\" width=\"1\" height=\"1\" start=\"0\" "
                          "angle=\" 90\" />"),
         "<arc> angle is not a number: \" 90\""},
        {element_document("<polygon x1=\"0\" y1=\"" + std::string(60, '9') + "x\" />"),
         "<polygon> y1 is not a number: \"" + std::string(40, '9') + "...\""},
        {element_document("<text x=\"0\" y=\"0\" rotation=\"\" text=\"t\" />"),
         "<text> rotation is not a number: \"\""},
        {element_document("<terminal x=\"1\n2\" y=\"0\" />"),
         "<terminal> x is not a number: \"1\\x0a2\""},
    };
    for (const Case& c : cases) {
        qm::SvgResult result = qm::element_svg(c.document);
        auto* error = std::get_if<qm::SvgError>(&result);
        ASSERT_NE(error, nullptr) << c.document;
        EXPECT_EQ(error->message, c.message);
    }
}

TEST(SvgWriter, TheProgramsGoldenElementsMakeWellFormedPictures) {
    for (const char* name : {"golden_shapes.elmt", "golden_poly.elmt"}) {
        std::string document = qm::test::read_file(qm::test::fixture_path(name));
        XmlElement svg = picture(document);
        // The two points checked are opposite corners of the frame, and the view is a rectangle,
        // so holding both means holding the whole frame.
        View view = view_box(svg);
        // The frame of 10 x 10 at the origin is inside the view.
        EXPECT_TRUE(view.holds(0, 0) && view.holds(10, 10)) << name;
        EXPECT_FALSE(with_class(svg, "polygon").empty()) << name;
    }
}

TEST(SvgWriter, NoCrashOnAnyCutOrChangedByte) {
    // Every cut and many single-byte changes of a document with each primitive kind give a
    // picture or an error; the sanitizer build catches any read out of bounds.
    const std::string document = element_document(
        "<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\" end1=\"triangle\" style=\"color:red\" />\n"
        "<ellipse x=\"0\" y=\"0\" width=\"4\" height=\"2\" style=\"filling:hor\" />\n"
        "<arc x=\"0\" y=\"0\" width=\"4\" height=\"2\" start=\"10\" angle=\"-200\" />\n"
        "<polygon x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" closed=\"false\" />\n"
        "<text x=\"0\" y=\"0\" rotation=\"30\" color=\"#102030\" text=\"a&amp;b\nc\" "
        "font=\"Sans,4,-1,5,75,1,0,0,0,0,normal\" />\n"
        "<terminal x=\"1\" y=\"2\" orientation=\"n\" />\n");
    // The untouched document has to succeed first; otherwise the errors expected of the cuts could
    // come from a mistake in the document itself.
    ASSERT_TRUE(std::holds_alternative<std::string>(qm::element_svg(document)));
    // Short of the final line feed, every cut leaves an element open.
    for (size_t n = 0; n + 1 < document.size(); ++n) {
        std::string cut = document.substr(0, n);
        EXPECT_TRUE(std::holds_alternative<qm::SvgError>(qm::element_svg(cut))) << n;
    }
    for (size_t i = 0; i < document.size(); ++i) {
        for (char c : {'<', '>', '"', '&', '\0', '\xC3', '9', '-', 'n'}) {
            // A fresh copy for each try keeps the changes from adding up, so exactly one position
            // can differ. The document is plain ASCII, so \xC3 is left without the second byte it
            // needs; the other values disturb markup, entities and numbers, or put a zero byte
            // inside the text.
            std::string changed = document;
            changed[i] = c;
            qm::SvgResult result = qm::element_svg(changed);
            // Either outcome is accepted, as many changes are harmless, but each has its own rule:
            // a picture must still read back as XML, and an error message must stay free of line
            // feeds.
            if (auto* svg = std::get_if<std::string>(&result)) {
                EXPECT_TRUE(std::holds_alternative<XmlElement>(qm::read_xml(*svg))) << i << c;
            } else {
                EXPECT_EQ(std::get<qm::SvgError>(result).message.find('\n'), std::string::npos);
            }
        }
    }
}
