/*
 * Exercises the writing of single-line texts along two paths. render_entity runs write_text and
 * the resulting attributes are compared as strings, which pins number formatting, escaping and
 * rounding. draw_text, draw_attribute_text and draw_mtext append primitives to a list instead,
 * reading styles and extras from the drawing a DrawContext points at. The layout tests measure
 * those primitives again through the face they name, so that position and size can be held against
 * the points CAD aligns the text to. Written y runs downwards, hence the negated y in the
 * expectations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/mtext.h"
#include "entity_writer/text.h"
#include "entity_writer/text_face.h"
#include "entity_writer/text_metrics.h"
#include "entity_writer/text_style.h"
#include "rendered.h"
#include "writer_rows.h"

using namespace qm;
using test::Attributes;
using test::check_rows;
using test::entity_of;
using test::render_entity;
using test::Rendered;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Wraps the fields and sets the entity's link to the drawing's extras. The mirrored-text rows
// leave it at 0 except the extrusion one, which passes 1 to reach the entry with extrusion_z -1.
dxf::DxfEntity text_entity(dxf::TextFields fields, std::uint32_t extras = 0) {
    dxf::DxfEntity entity{fields};
    entity.common.extras = extras;
    return entity;
}

} // namespace

TEST(WriteText, AttributesInOrder) {
    using F = dxf::TextFields;
    // The order of the attributes is part of the comparison. Height 2.5 comes out as font size 3,
    // and y 10 as -10.
    Rendered node =
        render_entity(write_text, entity_of(F{.x = 5, .y = 10, .height = 2.5, .value = "Hello"}));
    EXPECT_EQ(node.name(), "text");
    EXPECT_EQ(node.attributes, (Attributes{{"x", "5"},
                                           {"y", "-10"},
                                           {"rotation", "0"},
                                           {"color", "#000000"},
                                           {"text", "Hello"},
                                           {"font", "Arial Narrow,3,-1,5,0,0,0,0,0,0,normal"}}));
    EXPECT_FALSE(node.left_out);

    // Markup characters are escaped in the style name as well as in the value. The flip turns the
    // default y of 0 into a negative zero, whose sign is kept in the text.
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
    // The written value is rho - 180, except that an angle whose rounded absolute value is a
    // multiple of 360 gives 0. So 540 gives 360, while 0.6 rounds to 1 and gives -179.4, computed
    // from the unrounded angle. Past a million, 1000000.5 is first reduced to 280.5 and gives
    // 100.5; -1000000.5 becomes -280.5 and gives -460.5. NaN gives 0 and the entity is kept, but
    // an infinity is written as such and sets left_out.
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
        // The index pins rotation to the third place, after x and y.
        EXPECT_EQ(node.attribute_name(2), "rotation");
        EXPECT_EQ(node.left_out, c.out_of_range);
    }
}

TEST(WriteText, ColourText) {
    // The value is written as unsigned hexadecimal, padded to six digits but not cut to them: 255
    // gives 0000ff, 0x1000000 keeps its seven digits, and -1 shows its 32 bits as eight f's.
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
    const std::string TAIL = ",-1,5,0,0,0,0,0,0,normal";
    // Of these names only the exact STANDARD is replaced by Arial Narrow; another case, a trailing
    // space or an empty name goes out as given, and the comma in A,B is not escaped. The height is
    // rounded up to a whole number: 0.1 gives 1, 2.5 gives 3, -2.5 gives -2, and -0.5 gives a zero
    // that keeps its sign.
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
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.height));
        Rendered node = render_entity(
            write_text,
            entity_of(dxf::TextFields{.height = c.height, .value = "", .style = c.style}));
        EXPECT_EQ(node.attribute("font"), c.font);
    }
}

// A text the editor cannot mirror covers the box CAD draws it in, reading forwards.
TEST(FullText, MirroredTextCoversItsBoxReadingForwards) {
    dxf::DxfDrawing drawing;
    // With the normal along -Z the entity's X axis points the other way, so its x of 10 lies at
    // -10 in the drawing.
    drawing.extras.push_back({.extrusion_z = -1});
    DrawContext context;
    context.drawing = &drawing;
    // Copied after the drawing is set, so both contexts share it. The placement takes (10, 0) to
    // (0, 20), and the root's flip makes that y -20.
    DrawContext turned = context;
    turned.transform = placed_by(ROOT_TRANSFORM, compose(rotation_degrees(90), scaling(2, 2)));
    // Without a style the face is regular Arial, laid out in the point size written.
    const TextFace arial = choose_face({});
    // The point size written for a capital height, rounding included.
    auto points = [&](double height) {
        return rounded_point_size(points_for_em(em_for_cap_height(arial, height)));
    };
    // The em is taken back from the rounded points, so that w and cap describe the box as drawn.
    // Measured from the unrounded height they would miss the 1e-9 tolerance below.
    const double em = points(1) / points_for_em(1);
    const double w = text_advance(arial, "AB") * em;
    const double cap = face_heights(arial).cap_height * em;

    struct Row {
        const char* what;
        dxf::DxfEntity entity;
        const DrawContext* context;
        double x, y, rotation, height;
    };
    // x and y are the expected start of the forward-reading text, with y downwards. Backwards text
    // runs left from 10, so its box starts at 10 - w; under extrusion -Z it runs left from -10.
    // Upside-down text hangs below its baseline, so the upright baseline has to lie one capital
    // height lower, at y = cap.
    const std::vector<Row> rows = {
        {"plain", text_entity({.x = 10, .value = "AB"}), &context, 10, 0, 0, 1},
        {"backwards", text_entity({.x = 10, .generation = 2, .value = "AB"}), &context, 10 - w, 0,
         0, 1},
        {"upside down", text_entity({.x = 10, .generation = 4, .value = "AB"}), &context, 10, cap,
         0, 1},
        {"extrusion -Z", text_entity({.x = 10, .value = "AB"}, 1), &context, -10 - w, 0, 0, 1},
        // Turned a quarter and doubled: it keeps its point, turns with the reference and
        // doubles its height.
        {"in a reference", text_entity({.x = 10, .value = "AB"}), &turned, 0, -20, -90, 2},
    };
    for (const Row& row : rows) {
        PrimitiveList out;
        draw_text(row.entity, *row.context, out);
        ASSERT_EQ(out.items.size(), 1u) << row.what;
        const Primitive& p = out.items[0];
        EXPECT_NEAR(p.x, row.x, 1e-9) << row.what;
        EXPECT_NEAR(p.y, row.y, 1e-9) << row.what;
        EXPECT_NEAR(p.rotation, row.rotation, 1e-9) << row.what;
        EXPECT_DOUBLE_EQ(p.font_size, points(row.height)) << row.what;
        EXPECT_EQ(p.font_family, "Arial") << row.what;
        EXPECT_EQ(p.text, "AB") << row.what;
    }
}

TEST(FullText, HostileValuesGiveNoCrashAndNoEmptyText) {
    DrawContext context;
    PrimitiveList out;
    // The value holds nothing but underline and overline switches, which leave no characters to
    // draw.
    draw_text(text_entity({.value = "%%u%%o"}), context, out);
    EXPECT_TRUE(out.items.empty());
    // A NaN height, an aligned text with a NaN end point and a fit text with its points left at
    // their defaults still have to yield one primitive apiece. They collect in the same list, so
    // the count of 3 also confirms that the first call added nothing.
    draw_text(text_entity({.height = NaN, .rotation = 1e300, .value = "x"}), context, out);
    draw_text(text_entity({.horizontal = 3, .value = "x", .x2 = NaN}), context, out);
    draw_text(text_entity({.horizontal = 5, .vertical = 3, .value = "x"}), context, out);
    ASSERT_EQ(out.items.size(), 3u);
    // The first item is the text with the NaN height: it takes the smallest size, and its rotation
    // of 1e300 has to come out finite.
    EXPECT_TRUE(std::isfinite(out.items[0].rotation));
    EXPECT_EQ(out.items[0].font_size, SMALLEST_POINT_SIZE);

    // The text has a height code without a value, a stack with nothing on either side and a lone
    // backslash at its end; the attachment is outside the nine that DXF defines. Nothing is
    // asserted about the result: the call has to return.
    dxf::MtextFields mtext{
        .height = NaN, .width = -1, .rotation = NaN, .text = "\\H;{\\S^;}\\P\\", .attachment = 42};
    draw_mtext(dxf::DxfEntity{mtext}, context, out);
}

// Single-line texts of the full conversion in the face their style names: the family written,
// the size, and where the text's box lands against the points CAD aligns it to, measured with
// the advances the converter carries for that face.
namespace {

// The rows below ask for ROMANS and labels where this table has Romans and LABELS, so the lookup
// has to ignore case. STANDARD has no entry and is expected in Arial, as is the SHX font; the
// Liberation narrow file is expected as Arial Narrow.
dxf::DxfDrawing styled_drawing() {
    dxf::DxfDrawing drawing;
    drawing.styles = {
        {.name = "Romans", .font_file = "romans.shx"},
        {.name = "LABELS", .font_file = "arial.ttf", .family = "Arial", .font_flags = 0x02000022},
        {.name = "SERIF", .font_file = "times.ttf"},
        {.name = "NARROW", .font_file = "LiberationSansNarrow-Regular.ttf"},
    };
    return drawing;
}

// What the editor draws for the primitive: its face, em, advance and cap height in units.
struct Drawn {
    TextFace face;
    double em = 0, width = 0, cap = 0, descent = 0;
};
// Rebuilds the drawn box from the primitive alone. The face is chosen again from the written
// family, weight and slant, and the point size divided by the points of a one-unit em gives the em
// in drawing units, by which the face's metrics are scaled. Starting from the written size keeps
// its rounding in the result. The descender is negated, so descent is a depth below the baseline.
Drawn drawn(const Primitive& p) {
    Drawn d;
    d.face = choose_face(p.font_family, {}, {p.font_weight == FONT_WEIGHT_BOLD, p.italic});
    d.em = p.font_size / points_for_em(1);
    d.width = text_advance(d.face, p.text) * d.em;
    d.cap = face_heights(d.face).cap_height * d.em;
    d.descent = -face_heights(d.face).descender * d.em;
    return d;
}

} // namespace

TEST(TextLayout, StyleFaceAlignmentAndWidthFactor) {
    const dxf::DxfDrawing drawing = styled_drawing();
    DrawContext context;
    context.drawing = &drawing;
    const std::string value = "3~ 400 V";
    constexpr double H = 2.5;
    const TextFace arial = choose_face("arial.ttf");
    const TextFace narrow = choose_face("arialn.ttf");
    const TextFace serif = choose_face("times.ttf");
    const double arial_width = text_width(arial, value, H);

    struct Row {
        const char* what;
        std::string_view style;
        int horizontal, vertical;
        double factor;
        std::string_view family;
        bool bold;
        // CAD's box: its width (0: not checked) and the height of the capitals drawn.
        double width, cap;
    };
    // A width factor shows up as a choice of face and size. At 0.5 CAD's box is arial_width / 2
    // wide; the narrow face runs at about 0.82 of Arial, so its capitals shrink to about 2.5 * 0.5
    // / 0.82 = 1.52. At 1.5 the text is neither stretched nor enlarged, and its expected width
    // stays arial_width.
    const std::vector<Row> rows = {
        {"left, no style", "STANDARD", 0, 0, 1, "Arial", false, arial_width, H},
        {"right, SHX", "ROMANS", 2, 0, 1, "Arial", false, arial_width, H},
        {"centre bottom, bold TrueType", "labels", 1, 1, 1, "Arial", true, 0, H},
        {"right top, serif", "SERIF", 2, 3, 1, "Times New Roman", false,
         text_width(serif, value, H), H},
        {"middle, narrow", "NARROW", 4, 0, 1, "Arial Narrow", false, text_width(narrow, value, H),
         H},
        {"right middle, 0.82 wide: the narrow twin", "STANDARD", 2, 2, 0.82, "Arial Narrow", false,
         text_width(narrow, value, H), H},
        // Narrowed further than the twin: the twin, set smaller to CAD's width.
        {"left, half as wide: the narrow twin set smaller", "STANDARD", 0, 0, 0.5, "Arial Narrow",
         false, arial_width / 2, H * arial_width / 2 / text_width(narrow, value, H)},
        {"right, 1.5 wide: keeps its height", "STANDARD", 2, 0, 1.5, "Arial", false, arial_width,
         H},
        {"narrow style widened to the wide twin's width", "NARROW", 1, 0, 1 / 0.82, "Arial", false,
         text_width(arial, value, H), H},
    };
    const Vec2 point{40, 10}; // 11/21: where CAD aligns the text
    for (const Row& row : rows) {
        PrimitiveList out;
        dxf::TextFields f{.x = 1, .y = 2, .height = H, .value = value, .style = row.style};
        f.horizontal = static_cast<std::int8_t>(row.horizontal);
        f.vertical = static_cast<std::int8_t>(row.vertical);
        f.x2 = point.x;
        f.y2 = point.y;
        f.width_factor = row.factor;
        draw_text(dxf::DxfEntity{f}, context, out);
        ASSERT_EQ(out.items.size(), 1u) << row.what;
        const Primitive& p = out.items[0];
        EXPECT_EQ(p.font_family, row.family) << row.what;
        EXPECT_EQ(p.font_weight, row.bold ? FONT_WEIGHT_BOLD : FONT_WEIGHT_NORMAL) << row.what;
        const Drawn d = drawn(p);
        // Three significant digits of points: within half a percent.
        EXPECT_NEAR(d.cap, row.cap, 0.005 * row.cap) << row.what;
        if (row.width > 0) {
            EXPECT_NEAR(d.width, row.width, 0.005 * row.width) << row.what;
        }

        // The written start, back in drawing coordinates, against the alignment point.
        const double x = p.x, baseline = -p.y;
        // Left on the baseline is the one pairing that uses the first point; the other rows align
        // to the second.
        const Vec2 anchor = row.horizontal == 0 && row.vertical == 0 ? Vec2{1, 2} : point;
        // Indexed by the horizontal code: left, centre, right, aligned, middle. The 0 fills the
        // slot for aligned, which no row here uses.
        const double ends[] = {x, x + d.width / 2, x + d.width, 0, x + d.width / 2};
        // Much tighter than the half percent allowed for the size: the offset has to be worked out
        // from the rounded size that is written, or the end of the text would miss the point.
        EXPECT_NEAR(ends[row.horizontal], anchor.x, 1e-9) << row.what;
        // Indexed by the vertical code: baseline, bottom, middle, top. Bottom is the descender
        // line and top the height of the capitals.
        const double lines[] = {baseline, baseline - d.descent, baseline + d.cap / 2,
                                baseline + d.cap};
        // Horizontal code 4 centres the whole box from descender to capitals, whereas vertical
        // middle halves the capitals alone. With a cap of 2.5 and a descent of, say, 0.5, the
        // first lies 1 above the baseline and the second 1.25.
        const double middle = baseline + (d.cap - d.descent) / 2;
        EXPECT_NEAR(row.horizontal == 4 ? middle : lines[row.vertical], anchor.y, 1e-9) << row.what;
    }
}

// Aligned and fit texts run from 10 to 11: aligned at the size that spans them, fit at most as
// tall as given, in the face of its design that keeps the most of its height.
TEST(TextLayout, AlignedAndFitSpanTheirTwoPoints) {
    const dxf::DxfDrawing drawing = styled_drawing();
    DrawContext context;
    context.drawing = &drawing;
    const TextFace arial = choose_face({});
    struct Row {
        const char* what;
        int horizontal;
        std::string_view value;
        double factor;
        std::string_view family;
        double cap; // 0: the size that spans the points
    };
    // Code 3 is aligned and 5 is fit. K1 at height 2.5 is shorter than the 15 units, so fit leaves
    // it alone; the longer value has to be squeezed, which moves it to the narrow face.
    const std::vector<Row> rows = {
        {"aligned", 3, "K1 24V", 1, "Arial", 0},
        {"aligned, 0.82 wide", 3, "K1 24V", 0.82, "Arial Narrow", 0},
        {"fit, room to spare: its height", 5, "K1", 1, "Arial", 2.5},
        {"fit, squeezed", 5, "24V AC/DC", 1, "Arial Narrow", 0},
    };
    const Vec2 first{3, 4}, second{15, 13}; // 15 units apart, along 3:4
    const double length = 15;
    for (const Row& row : rows) {
        PrimitiveList out;
        dxf::TextFields f{.x = first.x, .y = first.y, .height = 2.5, .value = row.value};
        f.horizontal = static_cast<std::int8_t>(row.horizontal);
        f.x2 = second.x;
        f.y2 = second.y;
        f.width_factor = row.factor;
        draw_text(dxf::DxfEntity{f}, context, out);
        ASSERT_EQ(out.items.size(), 1u) << row.what;
        const Primitive& p = out.items[0];
        EXPECT_EQ(p.font_family, row.family) << row.what;
        EXPECT_NEAR(p.x, first.x, 1e-9) << row.what;
        EXPECT_NEAR(-p.y, first.y, 1e-9) << row.what;
        // The direction is (12, 9), about 36.87 degrees counterclockwise in the drawing; with y
        // running downwards the sign turns.
        EXPECT_NEAR(p.rotation, -std::atan2(9.0, 12.0) * 180 / std::numbers::pi, 1e-9) << row.what;
        const Drawn d = drawn(p);
        // A row with a cap keeps its height and stops short of the second point. With 0 the text
        // has to reach that point, and a fit text may then exceed its given 2.5 by no more than
        // the rounding.
        if (row.cap > 0) {
            EXPECT_NEAR(d.cap, row.cap, 0.005 * row.cap) << row.what;
            EXPECT_LT(d.width, length) << row.what;
        } else {
            EXPECT_NEAR(d.width, length, 0.005 * length) << row.what;
            if (row.horizontal == 5) {
                EXPECT_LE(d.cap, 2.5 * 1.005) << row.what;
            }
        }
    }
    // Aligned keeps CAD's proportions: the height that makes the face's width span the points.
    PrimitiveList out;
    draw_text(dxf::DxfEntity{dxf::TextFields{.x = first.x,
                                             .y = first.y,
                                             .height = 2.5,
                                             .horizontal = 3,
                                             .value = "K1 24V",
                                             .x2 = second.x,
                                             .y2 = second.y}},
              context, out);
    ASSERT_EQ(out.items.size(), 1u);
    // Scales the height of 2.5 by the ratio of the 15 units to the width the text has at 2.5.
    // Unlike fit, aligned is not limited to the height given.
    const double cad_cap = 2.5 * length / text_width(arial, "K1 24V", 2.5);
    EXPECT_NEAR(drawn(out.items[0]).cap, cad_cap, 0.005 * cad_cap);
}

// An attribute of a block reference takes its style, width factor and mirroring as a TEXT does.
TEST(TextLayout, AttributeFollowsItsStyle) {
    const dxf::DxfDrawing drawing = styled_drawing();
    DrawContext context;
    context.drawing = &drawing;
    dxf::Attribute attribute;
    // extras_data holds the address of this object, so it has to outlive the draw call.
    const dxf::AttribExtras second_point{.x2 = 20, .y2 = 5};
    // This assigns the fields as a whole, so alignment and style have to be set after it, or they
    // would be reset.
    attribute.fields = {.value = "-K1", .x = 0, .y = 0, .height = 2, .extras_data = &second_point};
    attribute.fields.horizontal = 2;
    attribute.fields.style = "labels";
    PrimitiveList out;
    draw_attribute_text(attribute, context, out);
    ASSERT_EQ(out.items.size(), 1u);
    const Primitive& p = out.items[0];
    EXPECT_EQ(p.font_family, "Arial");
    EXPECT_EQ(p.font_weight, FONT_WEIGHT_BOLD);
    // Right-aligned on the baseline: the box has to end at the second point's x of 20, with its
    // baseline at y 5, and not at the first point's (0, 0).
    EXPECT_NEAR(p.x + drawn(p).width, 20, 1e-9);
    EXPECT_NEAR(-p.y, 5, 1e-9);
}
