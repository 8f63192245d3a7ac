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
    std::vector<double> dotted{0, -.2};
    dxf::DxfDrawing drawing;
    StyleDrawing() {
        drawing.names = {"",      "Walls", "DASHED", "BYBLOCK", "Hidden2",
                         "walls", "0",     "Doors",  "Ghost"};
        drawing.layers.push_back({.name = "0", .color = 3});
        drawing.layers.push_back({.name = "WALLS",
                                  .linetype = "dots",
                                  .true_color = 0x123456,
                                  .color = -1,
                                  .lineweight = 70});
        drawing.layers.push_back({.name = "Doors", .color = 1, .lineweight = -3});
        drawing.linetypes.push_back({.name = "Dashed", .element_count = 2, .pattern = dashed});
        drawing.linetypes.push_back({.name = "DOTS", .element_count = 2, .pattern = dotted});
    }
};

// At scale 4 a unitless drawing's 0.30 mm is a 1.2-unit pen (normal), 0.70 mm 2.8 (hight) and
// 1.00 mm 4 (eleve).
DrawContext context_of(const dxf::DxfDrawing& drawing, bool monochrome = false) {
    DrawContext context;
    context.drawing = &drawing;
    context.options.monochrome = monochrome;
    context.options.scale = 4;
    return context;
}

constexpr const char* BLACK_THIN = "line-style:normal;line-weight:thin;filling:none;color:black";

} // namespace

TEST(EntityStyle, ColourLineTypeAndWeightThroughLayerAndReference) {
    StyleDrawing sd;
    const DrawContext top = context_of(sd.drawing);
    DrawContext in_block = top;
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
         "line-style:dashed;line-weight:eleve;filling:none;color:blue",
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
        // White and the near-whites would vanish on the white page: black, texts too.
        {"true colour white", {.true_color = 0xffffff}, &top, BLACK_THIN, 0},
        {"ACI 255, white in the grey ramp", {.color = 255}, &top, BLACK_THIN, 0},
        {"ivory", {.true_color = 0xfffff0}, &top, BLACK_THIN, 0},
        {"white smoke", {.true_color = 0xf5f5f5}, &top, BLACK_THIN, 0},
        {"beige, a little darker, stays",
         {.true_color = 0xf5f5dc},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:HTMLWhiteBeige",
         0xf5f5dc},
        {"yellow, as light but coloured, stays",
         {.color = 2},
         &top,
         "line-style:normal;line-weight:thin;filling:none;color:yellow",
         0xffff00},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(style_text(entity_style(row.common, *row.context)), row.style) << row.what;
        EXPECT_EQ(entity_text_color(row.common, *row.context), row.text_color) << row.what;
    }
}

TEST(EntityStyle, PensInProportionToTheElementsUnits) {
    StyleDrawing sd;
    struct Row {
        const char* label;
        std::int16_t insunits;
        double scale;
        std::int16_t lineweight;
        const char* weight;
    };
    const std::vector<Row> rows = {
        // A 10-unit symbol in millimetres at scale 1: 0.25 to 0.70 mm are hairlines.
        {"0.25 mm, unitless at scale 1", 0, 1, 25, "thin"},
        {"0.70 mm, millimetres at scale 1", 4, 1, 70, "thin"},
        {"0.80 mm: nearer 1 unit than a hairline", 4, 1, 80, "normal"},
        {"1.40 mm", 4, 1, 140, "normal"},
        {"2.00 mm", 4, 1, 200, "hight"},
        {"0.50 mm at scale 10", 4, 10, 50, "eleve"},
        {"0.25 mm at scale 10", 4, 10, 25, "hight"},
        {"0.07 mm at scale 10: under 0.75 units", 4, 10, 7, "thin"},
        {"2.11 mm in an inch drawing", 1, 1, 211, "thin"},
        {"2.11 mm in metres at scale 1000", 6, 1000, 211, "hight"},
        {"centimetres at scale 1: 2.11 mm is 0.211 units", 5, 1, 211, "thin"},
        // The default weight is thin, and so is no weight anywhere (the thickness, group 39,
        // plays no part).
        {"BYLAYER, the layer giving none", 4, 10, -1, "thin"},
        {"DEFAULT", 4, 10, -3, "thin"},
    };
    for (const Row& row : rows) {
        sd.drawing.header.insunits = row.insunits;
        DrawContext context = context_of(sd.drawing);
        context.options.scale = row.scale;
        dxf::CommonFields common{.color = 1};
        common.lineweight = row.lineweight;
        EXPECT_EQ(style_text(entity_style(common, context)),
                  std::string("line-style:normal;line-weight:") + row.weight +
                      ";filling:none;color:red")
            << row.label;
    }
}

TEST(EntityStyle, MonochromeKeepsLineTypesAndWeights) {
    StyleDrawing sd;
    const DrawContext context = context_of(sd.drawing, true);
    const dxf::CommonFields common{.layer = 1, .true_color = 0xff0000};
    EXPECT_EQ(style_text(entity_style(common, context, Filling::Solid)),
              "line-style:dotted;line-weight:hight;filling:black;color:black");
    EXPECT_EQ(entity_text_color(common, context), 0);
}

TEST(EntityStyle, NoDrawingMeansNoTables) {
    EXPECT_EQ(style_text(entity_style({.layer = 3, .linetype = 9, .color = 256}, DrawContext{})),
              "line-style:normal;line-weight:thin;filling:none;color:black");
}
