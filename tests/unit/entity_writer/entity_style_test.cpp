/*
 * Checks how an entity's colour, linetype and weight become an element's style text and the RGB
 * value of its text. An entity's own values win, BYLAYER values come from its layer's table entry
 * and BYBLOCK values from what the block reference hands down. The first test runs a table of such
 * combinations over one small drawing, through both entity_style and entity_text_color. The others
 * vary the thickness, the monochrome option and the presence of a drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/entity_style.h"

using namespace qm;

namespace {

// Names: 1 "Walls", 2 "DASHED", 3 "BYBLOCK", 4 "Hidden2", 5 "walls" (another spelling), 6 "0",
// 7 "Doors", 8 "Ghost" (no entry).
struct StyleDrawing {
    std::vector<double> dashed{.5, -.25};
    // An element of length 0 is a dot, which is what makes this pattern come out as dotted.
    std::vector<double> dotted{0, -.2};
    dxf::DxfDrawing drawing;
    StyleDrawing() {
        // The rows below refer to names by their position in this list, so a new name belongs at
        // the end; anywhere else it shifts the later numbers.
        drawing.names = {"",      "Walls", "DASHED", "BYBLOCK", "Hidden2",
                         "walls", "0",     "Doors",  "Ghost"};
        drawing.layers.push_back({.name = "0", .color = 3});
        // Spelled unlike names 1 and 5, and its linetype "dots" unlike the entry "DOTS", so the
        // rows on this layer pass only if both lookups ignore case.
        drawing.layers.push_back({.name = "WALLS",
                                  .linetype = "dots",
                                  .true_color = 0x123456,
                                  .color = -1,
                                  .lineweight = 70});
        // Weight -3 is the DXF default weight, which ends up as thin in the "layer 0 in a block"
        // row.
        drawing.layers.push_back({.name = "Doors", .color = 1, .lineweight = -3});
        drawing.linetypes.push_back({.name = "Dashed", .element_count = 2, .pattern = dashed});
        drawing.linetypes.push_back({.name = "DOTS", .element_count = 2, .pattern = dotted});
    }
};

// The context keeps only a pointer, so the drawing must outlive it.
DrawContext context_of(const dxf::DxfDrawing& drawing, bool monochrome = false) {
    DrawContext context;
    context.drawing = &drawing;
    context.options.monochrome = monochrome;
    return context;
}

} // namespace

TEST(EntityStyle, ColourLineTypeAndWeightThroughLayerAndReference) {
    StyleDrawing sd;
    const DrawContext top = context_of(sd.drawing);
    DrawContext in_block = top;
    // What the block reference hands down: layer "Doors", linetype "DASHED", weight 100 and ACI 5.
    // With true_color at -1 the ACI number decides, hence 0x0000ff in the BYBLOCK row.
    in_block.inherited = {
        .layer = 7, .color = 5, .true_color = -1, .linetype = 2, .lineweight = 100};
    struct Row {
        const char* what;
        dxf::CommonFields common;
        const DrawContext* context;
        const char* style;
        std::int32_t text_color;
    };
    const std::vector<Row> rows = {
        {"nothing given: layer 0's green",
         {},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:green",
         0x00ff00},
        {"ACI 1",
         {.color = 1},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:red",
         0xff0000},
        {"ACI 7 on the white page",
         {.color = 7},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:black",
         0},
        {"true colour wins over ACI",
         {.true_color = 0x0000fe, .color = 1},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:blue",
         0x0000fe},
        // The layer's true colour, its linetype from the table, its weight; the name in
        // another case finds the same entry.
        {"BYLAYER",
         {.layer = 5},
         &top,
         "line-style:dotted;line-weight:hight;filling:none;color:HTMLBlueMidnightBlue",
         0x123456},
        {"own linetype and weight over the layer's",
         {.layer = 1, .linetype = 2, .lineweight = 30},
         &top,
         "line-style:dashed;line-weight:normal;filling:none;color:HTMLBlueMidnightBlue",
         0x123456},
        // No table entry: the standard pattern of the name.
        {"a linetype without an entry",
         {.linetype = 4},
         &top,
         "line-style:dashed;line-weight:thin;filling:none;color:green",
         0x00ff00},
        {"BYBLOCK outside any block: black, continuous, default",
         {.linetype = 3, .color = 0, .lineweight = -2},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:black",
         0},
        {"BYBLOCK takes the reference's",
         {.linetype = 3, .color = 0, .lineweight = -2},
         &in_block,
         "line-style:dashed;line-weight:hight;filling:none;color:blue",
         0x0000ff},
        // Layer "0" in a block stands for the reference's layer "Doors".
        {"layer 0 in a block",
         {.layer = 6},
         &in_block,
         "line-style:normal;line-weight:thin;filling:none;color:red",
         0xff0000},
        {"another layer in a block keeps its own",
         {.layer = 1},
         &in_block,
         "line-style:dotted;line-weight:hight;filling:none;color:HTMLBlueMidnightBlue",
         0x123456},
        {"a layer without an entry",
         {.layer = 8},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:black",
         0},
    };
    for (const Row& row : rows) {
        // A thickness of 0 stays under the 0.1 limit, so a weight other than thin here comes from
        // a lineweight.
        EXPECT_EQ(style_text(entity_style(row.common, *row.context, 0, 0.1)), row.style)
            << row.what;
        // The style can only name a colour, so 0x0000fe reads as blue there; the text colour must
        // keep the exact RGB value.
        EXPECT_EQ(entity_text_color(row.common, *row.context), row.text_color) << row.what;
    }
}

TEST(EntityStyle, ThicknessRuleOnlyWithoutALineweight) {
    StyleDrawing sd;
    const DrawContext context = context_of(sd.drawing);
    // No lineweight is given, so the thickness decides: 0.2 is above 0.1 and gives normal.
    EXPECT_EQ(style_text(entity_style({.color = 1}, context, 0.2, 0.1)),
              "line-style:normal;line-weight:normal;filling:none;color:red");
    // The same thickness with a lineweight of 13 (0.13 mm) stays thin: the explicit weight wins.
    EXPECT_EQ(style_text(entity_style({.color = 1, .lineweight = 13}, context, 0.2, 0.1)),
              "line-style:normal;line-weight:thin;filling:none;color:red");
    // A solid filling takes the line's colour, red for ACI 1.
    EXPECT_EQ(
        style_text(entity_style({.color = 1, .lineweight = 211}, context, 0, 0.1, Filling::Solid)),
        "line-style:normal;line-weight:eleve;filling:red;color:red");
}

TEST(EntityStyle, MonochromeKeepsLineTypesAndWeights) {
    StyleDrawing sd;
    const DrawContext context = context_of(sd.drawing, true);
    // The layer still supplies the dots and the weight of 70, while the entity's own red must
    // vanish from line, filling and text alike.
    const dxf::CommonFields common{.layer = 1, .true_color = 0xff0000};
    EXPECT_EQ(style_text(entity_style(common, context, 0, 0.1, Filling::Solid)),
              "line-style:dotted;line-weight:hight;filling:black;color:black");
    EXPECT_EQ(entity_text_color(common, context), 0);
}

TEST(EntityStyle, NoDrawingMeansNoTables) {
    // Neither name index can be looked up without a drawing, and colour 256 (BYLAYER) has no layer
    // to ask, so the result is black, continuous and thin.
    EXPECT_EQ(
        style_text(entity_style({.layer = 3, .linetype = 9, .color = 256}, DrawContext{}, 0, 0.1)),
        "line-style:normal;line-weight:thin;filling:none;color:black");
}
