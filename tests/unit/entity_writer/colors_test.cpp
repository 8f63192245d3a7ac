/*
 * Checks the path from a DXF colour to a colour name in the written style. A colour number becomes
 * RGB through aci_rgb, resolve_color and layer_color decide which colour applies to an entity or a
 * layer, and nearest_color picks the closest name. The colour difference formula is tested on its
 * own against reference values. Colours are written as 0xrrggbb numbers and turned into Rgb by
 * hex.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entity_writer/colors.h"

using namespace qm;

namespace {

// Each narrowing cast keeps only the low eight bits, so 0x123456 splits into 0x12, 0x34 and 0x56.
Rgb hex(std::uint32_t value) {
    return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}

// "#rrggbb" in lower-case hex.
std::string hex_color_text(Rgb color) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint8_t c : {color.r, color.g, color.b}) {
        text += DIGITS[c >> 4];
        text += DIGITS[c & 15];
    }
    return text;
}

} // namespace

TEST(AciPalette, EntriesAsDrawnOnAWhitePage) {
    struct Row {
        std::int32_t aci;
        const char* expected;
    };
    // Numbers outside the palette, such as -5 and 1000, come out black, as do 0 and 256, which
    // name no colour of their own.
    const std::vector<Row> rows =
        {
            {1, "#ff0000"},   {2, "#ffff00"},   {6, "#ff00ff"},
            {7, "#000000"}, // white/black on a white page
            {8, "#808080"},   {9, "#c0c0c0"},   {10, "#ff0000"},
            {11, "#ff7f7f"},  {12, "#a50000"},  {13, "#a55252"},
            {20, "#ff3f00"},  {30, "#ff7f00"},  {33, "#a57c52"}, // measured, one above the rule
            {42, "#a57c00"},  {150, "#007fff"}, {233, "#a5527c"},
            {249, "#261317"}, {250, "#000000"}, {251, "#333333"},
            {254, "#cccccc"}, {255, "#ffffff"}, {0, "#000000"},
            {256, "#000000"}, {-5, "#000000"},  {1000, "#000000"},
        };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.aci);
        EXPECT_EQ(hex_color_text(aci_rgb(row.aci)), row.expected);
    }
}

TEST(ResolveColor, TrueColourThenAciThenLayerOrBlock) {
    // Two colours that no other row yields, so a result shows at once whether it was taken from
    // the layer or from the block.
    const Rgb layer = hex(0x123456), block = hex(0xabcdef);
    struct Row {
        const char* label;
        ColorGroups entity;
        std::optional<Rgb> block;
        Rgb expected;
    };
    // A true colour counts by its low 24 bits: 0x7f0000ff is plain blue. Without one, numbers 257
    // and -3 fall back to the layer, and BYBLOCK without a block gives black.
    const std::vector<Row> rows = {
        {"true colour wins over the ACI", {1, 0x00ff8000}, block, hex(0xff8000)},
        {"true colour's high byte ignored", {256, 0x7f0000ff}, block, hex(0x0000ff)},
        {"ACI", {5, std::nullopt}, block, hex(0x0000ff)},
        {"ACI 7 black", {7, std::nullopt}, block, hex(0x000000)},
        {"BYLAYER", {ACI_BYLAYER, std::nullopt}, block, layer},
        {"BYBLOCK in a block", {ACI_BYBLOCK, std::nullopt}, block, block},
        {"BYBLOCK outside any block", {ACI_BYBLOCK, std::nullopt}, std::nullopt, hex(0)},
        {"by object counts as BYLAYER", {257, std::nullopt}, block, layer},
        {"negative counts as BYLAYER", {-3, std::nullopt}, block, layer},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(resolve_color(row.entity, layer, row.block), row.expected);
    }
}

TEST(LayerColor, OffLayersKeepTheirColour) {
    EXPECT_EQ(layer_color({3, std::nullopt}), hex(0x00ff00));
    // A negative number marks a layer that is off, and its colour is that of the positive number:
    // -3 gives the green of 3.
    EXPECT_EQ(layer_color({-3, std::nullopt}), hex(0x00ff00));
    EXPECT_EQ(layer_color({-3, 0xff00ff}), hex(0xff00ff));
    EXPECT_EQ(layer_color({7, std::nullopt}), hex(0));
    // A layer has no further layer to inherit from, so BYLAYER here ends in black.
    EXPECT_EQ(layer_color({ACI_BYLAYER, std::nullopt}), hex(0));
    // The lowest 32-bit integer has no positive counterpart, so it cannot simply be negated; black
    // is expected.
    EXPECT_EQ(layer_color({INT32_MIN, std::nullopt}), hex(0));
}

// Reference pairs published with the CIEDE2000 formula, chosen where the hue average and the
// hue difference cross their discontinuities.
TEST(DeltaE2000, ReferencePairs) {
    struct Row {
        Lab x, y;
        double expected;
    };
    // The fourth and fifth rows are one pair in both orders, as the difference must be symmetric.
    // In the sixth and seventh a change of 0.0002 in b moves the result from 7.1792 to 7.2195,
    // because the mean hue jumps to the opposite side.
    const std::vector<Row> rows = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    // The expected values have four decimals, hence the tolerance.
    for (const auto& row : rows) EXPECT_NEAR(delta_e2000(row.x, row.y), row.expected, 1e-4);
}

TEST(NearestColorName, PlainNamesFirstThenTheNearest) {
    struct Row {
        std::uint32_t color;
        const char* expected;
    };
    // A plain name wins only on an equal match, not on being close: 0x7f7f7f lies next to the web
    // gray 0x808080 and takes that name, while 0xa0a0a0 is nearer to the plain gray.
    const std::vector<Row> rows = {
        // Exact colours shared with a web name take the plain name.
        {0xff0000, "red"},
        {0x0000ff, "blue"},
        {0x00ff00, "green"},
        {0x00ffff, "cyan"},
        {0xff00ff, "magenta"},
        {0xc0c0c0, "lightgray"},
        {0xffffff, "white"},
        {0x000000, "black"},
        // Web colours by their own name; among equal web colours the first listed.
        {0x808080, "HTMLGrayGray"},
        {0x008000, "HTMLGreenGreen"},
        {0x8b0000, "HTMLRedDarkRed"},
        {0xff69b4, "HTMLPinkHotPink"},
        // Near ones.
        {0xff7f00, "orange"},
        {0xa0a0a0, "gray"},
        {0xfe0201, "red"},
        {0x010101, "black"},
        {0x7f7f7f, "HTMLGrayGray"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(hex_color_text(hex(row.color)));
        EXPECT_EQ(color_name_text(nearest_color(hex(row.color))), row.expected);
    }
}
