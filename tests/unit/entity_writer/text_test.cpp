#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/mtext.h"
#include "entity_writer/text.h"
#include "entity_writer/text_metrics.h"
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

dxf::DxfEntity text_entity(dxf::TextFields fields, std::uint32_t extras = 0) {
    dxf::DxfEntity entity{fields};
    entity.common.extras = extras;
    return entity;
}

} // namespace

TEST(WriteText, AttributesInOrder) {
    using F = dxf::TextFields;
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
        EXPECT_EQ(node.attribute_name(2), "rotation");
        EXPECT_EQ(node.left_out, c.out_of_range);
    }
}

TEST(WriteText, ColourText) {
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
    drawing.extras.push_back({.extrusion_z = -1});
    DrawContext context;
    context.drawing = &drawing;
    DrawContext turned = context;
    turned.transform = placed_by(ROOT_TRANSFORM, compose(rotation_degrees(90), scaling(2, 2)));
    const double w = estimated_text_width("AB", 1);

    struct Row {
        const char* what;
        dxf::DxfEntity entity;
        const DrawContext* context;
        double x, y, rotation, height;
    };
    const std::vector<Row> rows = {
        {"plain", text_entity({.x = 10, .value = "AB"}), &context, 10, 0, 0, 1},
        {"backwards", text_entity({.x = 10, .generation = 2, .value = "AB"}), &context, 10 - w, 0,
         0, 1},
        {"upside down", text_entity({.x = 10, .generation = 4, .value = "AB"}), &context, 10, 1, 0,
         1},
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
        EXPECT_DOUBLE_EQ(p.font_size, font_point_size(row.height)) << row.what;
        EXPECT_EQ(p.text, "AB") << row.what;
    }
}

TEST(FullText, HostileValuesGiveNoCrashAndNoEmptyText) {
    DrawContext context;
    PrimitiveList out;
    draw_text(text_entity({.value = "%%u%%o"}), context, out);
    EXPECT_TRUE(out.items.empty());
    draw_text(text_entity({.height = NaN, .rotation = 1e300, .value = "x"}), context, out);
    draw_text(text_entity({.horizontal = 3, .value = "x", .x2 = NaN}), context, out);
    draw_text(text_entity({.horizontal = 5, .vertical = 3, .value = "x"}), context, out);
    ASSERT_EQ(out.items.size(), 3u);
    EXPECT_TRUE(std::isfinite(out.items[0].rotation));
    EXPECT_EQ(out.items[0].font_size, SMALLEST_POINT_SIZE);

    dxf::MtextFields mtext{
        .height = NaN, .width = -1, .rotation = NaN, .attachment = 42, .text = "\\H;{\\S^;}\\P\\"};
    draw_mtext(dxf::DxfEntity{mtext}, context, out);
}
