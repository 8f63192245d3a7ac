// Single-line texts of the full conversion in the face their style names: the family written,
// the size, and where the text's box lands against the points CAD aligns it to, measured with
// the advances the converter carries for that face.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "entity_writer/text.h"
#include "entity_writer/text_face.h"
#include "entity_writer/text_style.h"

using namespace qm;

namespace {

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
        const Vec2 anchor = row.horizontal == 0 && row.vertical == 0 ? Vec2{1, 2} : point;
        const double ends[] = {x, x + d.width / 2, x + d.width, 0, x + d.width / 2};
        EXPECT_NEAR(ends[row.horizontal], anchor.x, 1e-9) << row.what;
        const double lines[] = {baseline, baseline - d.descent, baseline + d.cap / 2,
                                baseline + d.cap};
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
        EXPECT_NEAR(p.rotation, -std::atan2(9.0, 12.0) * 180 / std::numbers::pi, 1e-9) << row.what;
        const Drawn d = drawn(p);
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
    const double cad_cap = 2.5 * length / text_width(arial, "K1 24V", 2.5);
    EXPECT_NEAR(drawn(out.items[0]).cap, cad_cap, 0.005 * cad_cap);
}

// An attribute of a block reference takes its style, width factor and mirroring as a TEXT does.
TEST(TextLayout, AttributeFollowsItsStyle) {
    const dxf::DxfDrawing drawing = styled_drawing();
    DrawContext context;
    context.drawing = &drawing;
    dxf::Attribute attribute;
    attribute.fields = {.value = "-K1", .x = 0, .y = 0, .x2 = 20, .y2 = 5, .height = 2};
    attribute.fields.horizontal = 2;
    attribute.fields.style = "labels";
    PrimitiveList out;
    draw_attribute_text(attribute, context, out);
    ASSERT_EQ(out.items.size(), 1u);
    const Primitive& p = out.items[0];
    EXPECT_EQ(p.font_family, "Arial");
    EXPECT_EQ(p.font_weight, FONT_WEIGHT_BOLD);
    EXPECT_NEAR(p.x + drawn(p).width, 20, 1e-9);
    EXPECT_NEAR(-p.y, 5, 1e-9);
}
