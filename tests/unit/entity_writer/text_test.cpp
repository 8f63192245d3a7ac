#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/text.h"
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
