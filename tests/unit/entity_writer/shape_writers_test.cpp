/*
 * Checks the exact attributes that the line, circle, arc, ellipse, solid and text writers produce,
 * including their order, number format and rounding. Most shape tests fill a table of field values
 * and expected attributes and hand it to a shared checker, which wraps the fields in an entity,
 * renders it and compares. Text has its own tables for rotation, colour and font. Beside the text,
 * the tests follow one flag, which tells whether the entity was left out because a value was too
 * large or not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/conventions.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/text.h"
#include "rendered.h"

using namespace qm;
using dxf::DxfEntity;
using test::Attributes;
using test::render_entity;
using test::Rendered;

namespace {

// The second member stays empty, so the results depend on the shape's own fields alone.
template <class Fields> DxfEntity entity_of(Fields fields) {
    return DxfEntity{fields, {}};
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
const std::string THIN = style_text(STYLE_THIN);
const std::string NORMAL = style_text(STYLE_NORMAL);
// The text of 1e308: a one and 308 zeros.
const std::string E308 = "1" + std::string(308, '0');

// The last member defaults to false, so only rows with values that cannot be drawn need to name
// it.
template <class Fields> struct Row {
    const char* label;
    Fields fields;
    Attributes expected;
    bool out_of_range = false;
};

// The callers name the field type explicitly because it cannot be deduced from a braced list of
// rows.
template <class Fields>
void check_rows(test::Writer writer, const char* element, const std::vector<Row<Fields>>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Rendered node = render_entity(writer, entity_of(row.fields));
        // The count is 1 for rows that are left out as well: the primitive is still rendered and
        // its attributes can be compared, and the flag alone marks it as dropped.
        EXPECT_EQ(node.primitive_count, 1u);
        EXPECT_EQ(node.name(), element);
        EXPECT_EQ(node.attributes, row.expected);
        EXPECT_EQ(node.left_out, row.out_of_range);
    }
}

} // namespace

TEST(WriteLine, AttributesInOrder) {
    using F = dxf::LineFields;
    // The line ends are the same in all rows, so a row states just the coordinates and the style.
    auto line = [](std::string x1, std::string y1, std::string x2, std::string y2,
                   const std::string& style) {
        return Attributes{{"x1", x1},         {"y1", y1},       {"length1", "1.5"},
                          {"end1", "none"},   {"x2", x2},       {"y2", y2},
                          {"length2", "1.5"}, {"end2", "none"}, {"antialias", "false"},
                          {"style", style}};
    };
    // Y is negated, so 0 is written as -0 and -0.0 as 0. The style changes strictly above 0.5: 0.5
    // is still thin and 0.51 is normal. NaN is not greater than anything, so it stays thin.
    check_rows<F>(
        write_line, "line",
        {
            {"from the origin", F{.x2 = 10, .y2 = 5}, line("0", "-0", "10", "-5", THIN)},
            {"negative Y flips to positive", F{.x1 = -2.5, .y1 = -3, .x2 = 0, .y2 = -0.0},
             line("-2.5", "3", "0", "0", THIN)},
            {"thickness at the threshold", F{.thickness = 0.5}, line("0", "-0", "0", "-0", THIN)},
            {"thickness above the threshold", F{.thickness = 0.51},
             line("0", "-0", "0", "-0", NORMAL)},
            {"NaN thickness", F{.thickness = NaN}, line("0", "-0", "0", "-0", THIN)},
            {"negative thickness", F{.thickness = -4}, line("0", "-0", "0", "-0", THIN)},
        });
}

TEST(WriteCircle, BoundingSquare) {
    using F = dxf::CircleFields;
    // Height and width share one argument because the box of a circle is square.
    auto ellipse = [](std::string x, std::string y, std::string size, const std::string& style) {
        return Attributes{
            {"x", x},        {"y", y}, {"height", size}, {"width", size}, {"antialias", "false"},
            {"style", style}};
    };
    // For centre (10, 20) and radius 5 the corner is 10 - 5 = 5 and -20 - 5 = -25, and the size is
    // 10. A negative radius is not corrected and gives the size -10. With radius 1e308 the corner
    // is still finite, but the doubled size overflows to inf, which is enough to leave the entity
    // out.
    check_rows<F>(
        write_circle, "ellipse",
        {
            {"centre (10, 20), radius 5", F{.x = 10, .y = 20, .radius = 5},
             ellipse("5", "-25", "10", THIN)},
            {"defaults", F{}, ellipse("0", "-0", "0", THIN)},
            // Flip first, then subtract: (-5) - (-5) is +0, where -(5 + -5) would be -0.
            {"flip before subtracting", F{.x = 0, .y = 5, .radius = -5},
             ellipse("5", "0", "-10", THIN)},
            {"thickness 0.3", F{.radius = 1, .thickness = 0.3}, ellipse("-1", "-1", "2", THIN)},
            {"thickness at the threshold", F{.radius = 1, .thickness = 0.5},
             ellipse("-1", "-1", "2", THIN)},
            {"thickness above the threshold", F{.radius = 1, .thickness = 0.51},
             ellipse("-1", "-1", "2", NORMAL)},
            {"NaN radius", F{.x = 1, .y = 2, .radius = NaN}, ellipse("NaN", "NaN", "NaN", THIN),
             true},
            {"radius whose double overflows", F{.radius = 1e308},
             ellipse("-" + E308, "-" + E308, "inf", THIN), true},
        });
}

TEST(WriteArc, StartAndSweep) {
    using F = dxf::ArcFields;
    // The box is fixed at that of a unit circle about the origin, so rows using this helper need
    // radius 1.
    auto arc = [](std::string start, std::string angle, const std::string& style = THIN) {
        return Attributes{
            {"x", "-1"},      {"y", "-1"},      {"width", "2"},         {"height", "2"},
            {"start", start}, {"angle", angle}, {"antialias", "false"}, {"style", style}};
    };
    auto unit = [](double s, double e, double thickness = 0) {
        return F{.radius = 1, .start_angle = s, .end_angle = e, .thickness = thickness};
    };
    // When the end is below the start, the sweep is (360 - start) + end: 270 to 90 gives 90 + 90 =
    // 180. Otherwise it is end - start, so equal angles give 0 and not a full turn. Both numbers
    // are written without their sign: 400 to 10 gives -40 + 10 = -30, written as 30, and a start
    // of -90 is written as 90. Changing the order of the operations changes the last digits.
    check_rows<F>(
        write_arc, "arc",
        {
            {"quarter", unit(0, 90), arc("0", "90")},
            {"default angles", F{.radius = 1}, arc("0", "360")},
            {"crossing zero, 270 to 90", unit(270, 90), arc("270", "180")},
            {"crossing zero, 350 to 10", unit(350, 10), arc("350", "20")},
            // 360 - s comes first; (e - s) + 360 would give ...966.
            {"rounding of 360 - s first", unit(350.1, 10.2), arc("350.1", "20.099999999999977")},
            {"empty sweep", unit(90, 90), arc("90", "0")},
            {"start 400 is kept", unit(400, 10), arc("400", "30")},
            {"negative start written unsigned", unit(-90, 0), arc("90", "90")},
            {"negative start and end", unit(-30, -60), arc("30", "330")},
            {"end far below start", unit(10, -400), arc("10", "50")},
            {"NaN start", unit(NaN, 90), arc("NaN", "NaN"), true},
            {"NaN end", unit(10, NaN), arc("10", "NaN"), true},
            {"thickness at the threshold", unit(0, 90, 0.1), arc("0", "90", THIN)},
            {"thickness 0.3", unit(0, 90, 0.3), arc("0", "90", NORMAL)},
            {"sweep overflows", unit(-1e308, 1e308), arc(E308, "inf"), true},
        });
    // Checked outside the table because the helper above assumes radius 1. Here the angles are
    // ordinary and it is the doubled radius that overflows.
    Rendered huge = render_entity(write_arc, entity_of(F{.radius = 1e308}));
    EXPECT_EQ(huge.attribute("width"), "inf");
    EXPECT_TRUE(huge.left_out);
}

TEST(WriteEllipse, AxisParallelBoundingBox) {
    using F = dxf::EllipseFields;
    auto ellipse = [](std::string x, std::string y, std::string height, std::string width) {
        return Attributes{
            {"x", x},       {"y", y}, {"height", height}, {"width", width}, {"antialias", "false"},
            {"style", THIN}};
    };
    // The box comes from the X part of the major axis: 10 with ratio 0.5 gives width 20, height
    // (10 + 10) * 0.5 = 10 and the corner (-10, -5). An X part of 0 collapses the box to the
    // centre, and a negative one gives negative sizes. In the overflow row the height is inf while
    // the corner's Y is a finite -5e307, so that offset must not be taken from the doubled axis.
    check_rows<F>(
        write_ellipse, "ellipse",
        {
            {"horizontal major axis", F{.major_x = 10, .ratio = 0.5},
             ellipse("-10", "-5", "10", "20")},
            {"defaults", F{}, ellipse("-1", "-1", "2", "2")},
            {"vertical major axis", F{.x = 3, .y = 4, .major_x = 0, .ratio = 0.5},
             ellipse("3", "-4", "0", "0")},
            {"major axis towards -X", F{.major_x = -10, .ratio = 0.5},
             ellipse("10", "5", "-10", "-20")},
            // (a + a) * k keeps the smallest subnormal that a * k alone rounds away.
            {"doubling before the ratio",
             F{.major_x = std::numeric_limits<double>::denorm_min(), .ratio = 0.5},
             ellipse("-0." + std::string(323, '0') + "5", "-0", "0." + std::string(323, '0') + "5",
                     "0." + std::string(322, '0') + "1")},
            {"doubled axis overflows", F{.major_x = 1e308, .ratio = 0.5},
             ellipse("-" + E308, "-5" + std::string(307, '0'), "inf", "inf"), true},
        });
}

TEST(WriteSolid, CornersInGroupOrder) {
    using F = dxf::SolidFields;
    // The strings are x and y in turn for four corners, so the list must hold eight; corner i
    // takes entries 2i and 2i + 1.
    auto polygon = [](std::vector<std::string> xy, const std::string& style) {
        Attributes list;
        for (size_t i = 0; i < 4; ++i) {
            list.emplace_back("x" + std::to_string(i + 1), xy[2 * i]);
            list.emplace_back("y" + std::to_string(i + 1), xy[2 * i + 1]);
        }
        list.emplace_back("closed", "true");
        list.emplace_back("antialias", "false");
        list.emplace_back("style", style);
        return list;
    };
    const F square{.corners = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    // Copies of the same square, so any difference between these rows can come only from the
    // thickness.
    F square_half = square, square_thick = square;
    square_half.thickness = 0.5;
    square_thick.thickness = 1;
    // The corners stay in the order of the fields, which makes the outline cross itself. A
    // repeated corner is kept as well, so the triangle row still has four points, and a corner
    // left out of the initialiser is written as the origin.
    const std::vector<std::string> square_xy = {"0", "-0", "1", "-0", "0", "-1", "1", "-1"};
    check_rows<F>(write_solid, "polygon",
                  {
                      {"unit square, zigzag kept", square, polygon(square_xy, THIN)},
                      {"thickness at the threshold", square_half, polygon(square_xy, THIN)},
                      {"thickness 1", square_thick, polygon(square_xy, NORMAL)},
                      {"triangle", F{.corners = {{0, 0}, {4, 0}, {2, 3}, {2, 3}}},
                       polygon({"0", "-0", "4", "-0", "2", "-3", "2", "-3"}, THIN)},
                      {"fourth corner omitted", F{.corners = {{0, 0}, {4, 0}, {2, 3}}},
                       polygon({"0", "-0", "4", "-0", "2", "-3", "0", "-0"}, THIN)},
                  });
}

// A value beyond 2^1022 makes the sink leave the entity out: from there on the difference of
// two values can overflow, and the editor cannot draw the primitive.
TEST(OutOfRange, ValuesBeyondTwoToThe1022LeaveTheEntityOut) {
    // Two values of at most 2^1022 in size differ by at most 2^1023, which a double can still
    // hold. The limit itself is therefore accepted.
    const double LIMIT = 0x1p1022;
    // The next double after the limit, so the rows pin the comparison down to a single step.
    const double ABOVE = std::nextafter(LIMIT, INF);
    const double MAX = std::numeric_limits<double>::max();
    const std::vector<dxf::Point2> wide = {{-1.797e308, -1.797e308}, {1.797e308, 1.797e308}};
    const std::vector<dxf::Point2> at_limit = {{-LIMIT, LIMIT}, {LIMIT, -LIMIT}};
    const std::vector<dxf::Point2> one_above = {{0, 0}, {0, -ABOVE}};
    // The check applies to the values as written and not to the input. A circle of radius 2^1021
    // has size 2^1022 and passes, while 1.5 * 2^1021 gives 1.5 * 2^1022 and is left out. A huge
    // but finite rotation passes because it is reduced to within a turn before it is written.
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

TEST(WriteText, AttributesInOrder) {
    using F = dxf::TextFields;
    Rendered node =
        render_entity(write_text, entity_of(F{.x = 5, .y = 10, .height = 2.5, .value = "Hello"}));
    EXPECT_EQ(node.name(), "text");
    // The height 2.5 appears as 3 in the font because it is rounded up there.
    EXPECT_EQ(node.attributes, (Attributes{{"x", "5"},
                                           {"y", "-10"},
                                           {"rotation", "0"},
                                           {"color", "#000000"},
                                           {"text", "Hello"},
                                           {"font", "Arial Narrow,3,-1,5,0,0,0,0,0,0,normal"}}));
    EXPECT_FALSE(node.left_out);

    // Markup characters are escaped in the style name as well as in the text, since both end up
    // inside attributes.
    Rendered marked = render_entity(write_text, entity_of(F{.value = "a<b & c", .style = "R&D"}));
    EXPECT_EQ(marked.attribute("y"), "-0");
    EXPECT_EQ(marked.attribute("text"), "a&lt;b &amp; c");
    EXPECT_EQ(marked.attribute("font"), "R&amp;D,1,-1,5,0,0,0,0,0,0,normal");
    EXPECT_EQ(render_entity(write_text, entity_of(F{})).attribute("text"), "");
}

TEST(WriteText, RotationRule) {
    struct Case {
        double rho;
        std::string written;
        bool out_of_range = false;
    };
    // The written value is the angle minus 180, except that it is 0 when the absolute angle,
    // rounded to a whole number, is a multiple of 360. So 0.4 rounds to 0 and gives 0, while 0.6
    // rounds to 1 and gives -179.4. Beyond a million the remainder comes first: 1000000.5 leaves
    // 280.5, which gives 100.5, and the negative angle leaves -280.5 and gives -460.5. NaN is
    // written as 0, but an infinity stays and leaves the entity out.
    const Case cases[] = {
        {0, "0"},
        {90, "-90"},
        {270, "90"},
        {-90, "-270"},
        {45, "-135"},
        {180, "0"}, // the float zero, which reads as the integer would
        {360, "0"},
        {720, "0"},
        {-360, "0"},
        {540, "360"},
        {359.5, "0"}, // rounds to 360
        {359.6, "0"},
        {-359.5, "0"}, // the absolute value is rounded
        {0.4, "0"},
        {-0.4, "0"},
        {0.6, "-179.4"},
        {12.5, "-167.5"},
        {360.5, "180.5"}, // halves go away from zero: 361, not 360
        // Up to a million degrees the written value is kept; beyond, the angle is first
        // brought within one turn, keeping its sign.
        {1e6, "999820"},
        {-1e6, "-1000180"},
        {1000000.5, "100.5"},
        {-1000000.5, "-460.5"},
        {1000080, "0"}, // a whole number of turns
        {1e13, "100"},
        {1e20, "100"},
        {-1e20, "-460"},
        {1e300, "0"},
        {NaN, "0"},
        {INF, "inf", true},
        {-INF, "-inf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rho);
        Rendered node =
            render_entity(write_text, entity_of(dxf::TextFields{.rotation = c.rho, .value = ""}));
        EXPECT_EQ(node.attribute("rotation"), c.written);
        // Rotation must remain the third attribute, after x and y.
        EXPECT_EQ(node.attribute_name(2), "rotation");
        EXPECT_EQ(node.left_out, c.out_of_range);
    }
}

TEST(WriteText, ColourText) {
    // The colour is written in lower-case hexadecimal, padded with zeros to at least six digits.
    // Larger values are not cut, so 0x1000000 has seven digits, and a negative one is written as
    // its unsigned 32-bit pattern, so -1 gives eight.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "#000000"},
        {255, "#0000ff"},
        {65280, "#00ff00"},
        {16711680, "#ff0000"},
        {0xabcdef, "#abcdef"},
        {0x1000000, "#1000000"},
        {0x7fffffff, "#7fffffff"},
        {-1, "#ffffffff"},
    };
    for (const auto& [colour, text] : cases) {
        SCOPED_TRACE(colour);
        EXPECT_EQ(
            render_entity(write_text, entity_of(dxf::TextFields{.true_color = colour, .value = ""}))
                .attribute("color"),
            text);
    }
}

TEST(WriteText, FontText) {
    // The part after the size is the same in all rows, so a row spells out just the family name
    // and the size.
    const std::string TAIL = ",-1,5,0,0,0,0,0,0,normal";
    // The height is rounded up: 2.5 gives 3, 0.1 gives 1 and -2.5 gives -2, while -0.5 becomes a
    // negative zero and is written as -0. Only the exact name STANDARD is replaced by Arial
    // Narrow; another case or a trailing space keeps the name as it is. A comma in the name is
    // passed through unchanged.
    const struct {
        const char* style;
        double height;
        std::string font;
    } cases[] = {
        {"STANDARD", 2.5, "Arial Narrow,3" + TAIL}, {"STANDARD", 3, "Arial Narrow,3" + TAIL},
        {"Standard", 2.5, "Standard,3" + TAIL},     {"standard", 1, "standard,1" + TAIL},
        {"STANDARD ", 1, "STANDARD ,1" + TAIL},     {"", 2.5, ",3" + TAIL},
        {"ROMANS", 1, "ROMANS,1" + TAIL},           {"ROMANS", 0.1, "ROMANS,1" + TAIL},
        {"ROMANS", 0, "ROMANS,0" + TAIL},           {"ROMANS", -0.5, "ROMANS,-0" + TAIL},
        {"ROMANS", -2.5, "ROMANS,-2" + TAIL},       {"A,B", 1, "A,B,1" + TAIL},
    };
    for (const auto& c : cases) {
        // Several rows share a style name, so the height is added to tell them apart in a failure
        // message.
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.height));
        Rendered node = render_entity(
            write_text,
            entity_of(dxf::TextFields{.height = c.height, .value = "", .style = c.style}));
        EXPECT_EQ(node.attribute("font"), c.font);
    }
}
