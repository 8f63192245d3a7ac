/*
 * Checks how drawing properties become the writer's style words. Line types and line weights are
 * tested in two stages: first the value is resolved through entity, layer and block, then it is
 * mapped to a word. A line type's dash pattern takes precedence over its name. Hatches become
 * either a colour word, when solid or dense, or the nearest of four line directions.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/styles.h"

using namespace qm;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Solid and dense hatches are filled with the entity's colour, so their rows expect this colour's
// word.
const ColorName RED = nearest_color(Rgb{255, 0, 0});
} // namespace

TEST(LineStyle, FromThePatternElseTheName) {
    using Lengths = std::vector<double>;
    struct Row {
        const char* name;
        // An empty list and no list differ: an empty pattern means a solid line whatever the name,
        // while nullopt makes the name decide.
        std::optional<Lengths> pattern;
        const char* expected;
    };
    // Positive lengths are dashes, negative ones gaps and zero a dot. A dash much shorter than its
    // gap also counts as a dot: 0.5 with a gap of 3 is dotted, but 12 with 18 stays dashed. Next
    // to a longer dash, the limit lies at a quarter of it: 6 beside 24 gives dashdotted, 7 gives
    // dashed. NaN entries are ignored.
    const std::vector<Row> rows = {
        // The pattern decides, whatever the name says.
        {"CONTINUOUS", Lengths{}, "normal"},
        {"DASHED", Lengths{}, "normal"},
        {"X", Lengths{.5, .25}, "normal"}, // no gap: drawn solid
        {"X", Lengths{-.5}, "normal"},     // gaps only
        {"DASHED", Lengths{.5, -.25}, "dashed"},
        {"X", Lengths{.25, -.125}, "dashed"},
        {"X", Lengths{12, -18}, "dashed"}, // dashes shorter than the gaps
        {"X", Lengths{.5, -.25, .5, -.25}, "dashed"},
        {"X", Lengths{0, -.25}, "dotted"},
        {"X", Lengths{.5, -3}, "dotted"}, // 0.5 written for an ISO dot
        {"X", Lengths{-0.0, -1}, "dotted"},
        {"X", Lengths{.5, -.25, 0, -.25}, "dashdotted"},
        {"X", Lengths{1.25, -.25, .25, -.25}, "dashdotted"},            // centre line
        {"X", Lengths{1.25, -.25, .25, -.25, .25, -.25}, "dashdotted"}, // phantom
        {"X", Lengths{24, -3, 6, -3}, "dashdotted"},
        {"X", Lengths{24, -3, 7, -3}, "dashed"},
        {"X", Lengths{NaN, .5, -.25, NaN}, "dashed"},
        {"X", Lengths{NaN, -NaN}, "normal"},
        // No table entry: the name's standard pattern, any case, with its variants.
        {"Continuous", std::nullopt, "normal"},
        {"ByLayer", std::nullopt, "normal"},
        {"dashed", std::nullopt, "dashed"},
        {"HIDDEN2", std::nullopt, "dashed"},
        {"HIDDENX2", std::nullopt, "dashed"},
        {"DOT", std::nullopt, "dotted"},
        {"DOTX2", std::nullopt, "dotted"},
        {"CENTER", std::nullopt, "dashdotted"},
        {"PHANTOM2", std::nullopt, "dashdotted"},
        {"DASHDOT", std::nullopt, "dashdotted"},
        {"DIVIDE", std::nullopt, "dashdotted"},
        {"BORDER", std::nullopt, "dashdotted"},
        {"ACAD_ISO02W100", std::nullopt, "dashed"},
        {"ACAD_ISO03W100", std::nullopt, "dashed"},
        {"ACAD_ISO07W100", std::nullopt, "dotted"},
        {"acad_iso08w100", std::nullopt, "dashdotted"},
        {"ACAD_ISO15W100", std::nullopt, "dashdotted"},
        // Unknown names by their words.
        {"Dash_Dot_Small", std::nullopt, "dashdotted"},
        {"my centre line", std::nullopt, "dashdotted"},
        {"Dotted", std::nullopt, "dotted"},
        {"DASHED3", std::nullopt, "dashed"},
        {"hidden_iso", std::nullopt, "dashed"},
        {"FENCELINE1", std::nullopt, "normal"},
        {"", std::nullopt, "normal"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<std::span<const double>> pattern;
        // The span views the row's own vector, which lives as long as the table.
        if (row.pattern) pattern = std::span<const double>(*row.pattern);
        EXPECT_EQ(line_style_word(line_style_for(row.name, pattern)), row.expected);
    }
}

TEST(LinetypeName, ByLayerAndByBlock) {
    struct Row {
        const char* entity;
        const char* layer;
        const char* block;
        const char* expected;
    };
    // An empty name or BYLAYER takes the layer's line type, BYBLOCK the block's, in any letter
    // case. The lookup goes one step only: a layer that itself says ByBlock gives CONTINUOUS, even
    // with a block type of X. An empty result also becomes CONTINUOUS.
    const std::vector<Row> rows = {
        {"DASHED", "HIDDEN", "CENTER", "DASHED"},  {"", "HIDDEN", "CENTER", "HIDDEN"},
        {"ByLayer", "HIDDEN", "", "HIDDEN"},       {"BYBLOCK", "HIDDEN", "CENTER", "CENTER"},
        {"byblock", "HIDDEN", "", "CONTINUOUS"},   {"", "", "", "CONTINUOUS"},
        {"BYLAYER", "ByBlock", "X", "CONTINUOUS"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.entity) + "/" + row.layer + "/" + row.block);
        EXPECT_EQ(resolve_linetype_name(row.entity, row.layer, row.block), row.expected);
    }
}

// The first table covers inheritance, where -1 means BYLAYER, -2 BYBLOCK and -3 DEFAULT. The
// second maps a resolved weight to its word.
TEST(Lineweight, ResolvedThenMappedByThresholds) {
    using W = std::optional<std::int32_t>;
    struct Row {
        const char* label;
        W entity, layer, block;
        W expected;
    };
    const W none;
    // No value means that no explicit weight applies, which differs from 0, a real weight. A
    // layer's own negative code is not followed further, so -1 on both entity and layer gives
    // none, and so does an unknown code such as -7.
    const std::vector<Row> rows = {
        {"entity's own", 50, 100, 200, 50},
        {"absent is BYLAYER", none, 100, 200, 100},
        {"BYLAYER", -1, 35, none, 35},
        {"BYBLOCK", -2, 35, 70, 70},
        {"BYBLOCK outside a block", -2, 35, none, none},
        {"DEFAULT", -3, 35, 70, none},
        {"layer DEFAULT", -1, -3, 70, none},
        {"nothing given", none, none, none, none},
        {"layer cannot say BYLAYER", -1, -1, 70, none},
        {"meaningless value", -7, 35, 70, none},
        {"zero is a weight", 0, 35, 70, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(resolve_lineweight(row.entity, row.layer, row.block), row.expected);
    }

    struct Weight {
        std::int32_t hundredths;
        const char* expected;
    };
    // Neighbouring weights sit on both sides of each change of word: 25 and 30, 50 and 53, 100 and
    // 106. The largest 32-bit value checks that the top class has no upper end.
    const std::vector<Weight> weights = {
        {0, "thin"},   {5, "thin"},    {25, "thin"},   {30, "normal"}, {50, "normal"},
        {53, "hight"}, {100, "hight"}, {106, "eleve"}, {211, "eleve"}, {INT32_MAX, "eleve"},
    };
    for (const auto& w : weights) {
        SCOPED_TRACE(w.hundredths);
        EXPECT_EQ(line_weight_word(line_weight_for(w.hundredths)), w.expected);
    }
}

// A solid flag or name is tested first, then density, then direction.
TEST(HatchFilling, SolidDenseOrNearestDirection) {
    using Lines = std::vector<PatternLine>;
    struct Row {
        const char* label;
        bool solid;
        const char* name;
        // Each family is an angle in degrees followed by the x and y offset to its next line.
        Lines lines;
        double angle;
        const char* expected;
    };
    // Spacing is the part of the offset perpendicular to the lines: at 45 degrees, (-0.3, 0.3)
    // gives about 0.42, which is dense, while (0.2, 0) along horizontal lines gives 0, which is
    // not counted. Directions repeat every 180 degrees, with bounds at 22.5, 67.5, 112.5 and
    // 157.5. A family's angle already includes the pattern's rotation: adding 90 to the 135 row
    // would give 225, the other diagonal.
    const std::vector<Row> rows = {
        {"solid flag", true, "ANSI31", {{45, 0, 3.175}}, 0, "red"},
        {"SOLID by name", false, "solid", {}, 45, "red"},
        {"ANSI31", false, "ANSI31", {{45, -2.245, 2.245}}, 0, "bdiag"},
        {"rotated to 135", false, "ANSI31", {{135, 2.245, 2.245}}, 90, "fdiag"},
        {"horizontal", false, "LINE", {{0, 0, 3}}, 0, "hor"},
        {"vertical", false, "LINE", {{90, -3, 0}}, 0, "ver"},
        {"180 is horizontal", false, "X", {{180, 0, 3}}, 0, "hor"},
        {"-45 is fdiag", false, "X", {{-45, 2, 2}}, 0, "fdiag"},
        {"225 is bdiag", false, "X", {{225, -2, 2}}, 0, "bdiag"},
        {"just below a bound", false, "X", {{22.4, 0, 3}}, 0, "hor"},
        {"a bound goes counter-clockwise", false, "X", {{22.5, 0, 3}}, 0, "bdiag"},
        {"157.5 goes to hor", false, "X", {{157.5, 0, 3}}, 0, "hor"},
        {"first family decides", false, "X", {{90, 3, 0}, {0, 0, 3}}, 0, "ver"},
        {"no family: the pattern angle", false, "X", {}, 100, "ver"},
        {"non-finite angle", false, "X", {}, NaN, "hor"},
        {"dense lines", false, "X", {{45, -0.3, 0.3}}, 0, "red"},
        {"any dense family", false, "X", {{0, 0, 5}, {90, -0.5, 0}}, 0, "red"},
        {"offset along the lines is no spacing", false, "X", {{0, 0.2, 0}}, 0, "hor"},
        {"spacing of one is not dense", false, "X", {{0, 0, 1}}, 0, "hor"},
        {"NaN offset", false, "X", {{0, NaN, NaN}}, 0, "hor"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(filling_word(hatch_filling(row.solid, row.name, row.lines, row.angle), RED),
                  row.expected);
    }
}
