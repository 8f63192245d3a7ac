/*
 * Checks how named table entries become fields of a loaded drawing. Each test writes one list of
 * group code and value pairs, encodes it as text and as binary in two code widths, and loads all
 * three through load_dxf. The same expectations run on each result, so a difference between
 * encodings fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "read_values.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::dxf;
using qm::test::binary_dxf;
using qm::test::CodeWidth;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::Pairs;
using qm::test::points;
using qm::test::text_dxf;
using qm::test::values;

TEST(DrawingModel, LayerAndLinetypeTables) {
    // The linetype numbers agree: 0.5 + 0.25 + 0 + 0.25 gives the 1 in group 40, and four 49
    // groups match the 4 in group 73. The STYLE entry would show up as a third layer if entries
    // were not sorted by their table.
    const Pairs pairs = {
        {0, "SECTION"}, {2, "TABLES"},      {0, "TABLE"},   {2, "LTYPE"},   {70, "1"},
        {0, "LTYPE"},   {2, "DASHDOT"},     {3, "__ . __"}, {72, "65"},     {73, "4"},
        {40, "1"},      {49, "0.5"},        {74, "0"},      {49, "-0.25"},  {74, "0"},
        {49, "0"},      {74, "0"},          {49, "-0.25"},  {74, "0"},      {0, "ENDTAB"},
        {0, "TABLE"},   {2, "LAYER"},       {0, "LAYER"},   {2, "0"},       {0, "LAYER"},
        {2, "HIDDEN"},  {70, "1"},          {62, "-5"},     {6, "DASHDOT"}, {370, "50"},
        {420, "255"},   {290, "0"},         {0, "ENDTAB"},  {0, "TABLE"},   {2, "STYLE"},
        {0, "STYLE"},   {2, "NOT A LAYER"}, {0, "ENDTAB"},  {0, "ENDSEC"},  {0, "EOF"},
    };
    for (const std::string& bytes :
         {text_dxf(pairs), binary_dxf(pairs, CodeWidth::One), binary_dxf(pairs, CodeWidth::Two)}) {
        DxfDrawing drawing = load_dxf(bytes);
        ASSERT_EQ(drawing.linetypes.size(), 1u);
        const DxfLinetype& dashdot = drawing.linetypes[0];
        EXPECT_EQ(dashdot.name, "DASHDOT");
        EXPECT_EQ(dashdot.element_count, 4);
        EXPECT_EQ(dashdot.total_length, 1);
        // Gaps keep their minus sign and the zero length stays an element of its own. The 74 group
        // after each length must not end the list.
        EXPECT_EQ(values(dashdot.pattern), (std::vector<double>{0.5, -0.25, 0, -0.25}));

        ASSERT_EQ(drawing.layers.size(), 2u);
        const DxfLayer& zero = drawing.layers[0];
        EXPECT_EQ(zero.name, "0");
        // Layer 0 gives only its name, so 7 and -3 are what a layer holds without groups 62 and
        // 370.
        EXPECT_EQ(zero.color, 7);
        EXPECT_EQ(zero.lineweight, -3);
        EXPECT_FALSE(zero.off());
        EXPECT_FALSE(zero.frozen());
        const DxfLayer& hidden = drawing.layers[1];
        EXPECT_EQ(hidden.name, "HIDDEN");
        // The minus sign of color -5 turns the layer off, yet the stored color keeps it. Frozen
        // comes from the 1 in group 70.
        EXPECT_TRUE(hidden.off());
        EXPECT_TRUE(hidden.frozen());
        EXPECT_EQ(hidden.color, -5);
        EXPECT_EQ(hidden.linetype, "DASHDOT");
        EXPECT_EQ(hidden.lineweight, 50);
        EXPECT_EQ(hidden.true_color, 255);
        EXPECT_EQ(hidden.plot, 0);
    }
}

// A TrueType style's family and flags come from the ACAD extended data only; a shape file
// entry is kept but is no text style.
TEST(DrawingModel, StyleTable) {
    // The OTHER block repeats codes 1000 and 1071 ahead of ACAD, so taking the first ones met
    // would give the wrong family.
    const Pairs pairs = {
        {0, "SECTION"},     {2, "TABLES"},     {0, "TABLE"},       {2, "STYLE"},
        {0, "STYLE"},       {2, "Labels"},     {70, "0"},          {40, "0"},
        {41, "0.8"},        {50, "15"},        {71, "2"},          {3, "arialbd.ttf"},
        {4, "bigfont.shx"}, {1001, "OTHER"},   {1000, "Not it"},   {1071, "1"},
        {1001, "ACAD"},     {1000, "Arial"},   {1071, "50331682"}, {0, "STYLE"},
        {2, "ROMANS"},      {3, "romans.shx"}, {40, "2.5"},        {0, "ENDTAB"},
        {0, "ENDSEC"},      {0, "EOF"},
    };
    for (const std::string& bytes :
         {text_dxf(pairs), binary_dxf(pairs, CodeWidth::One), binary_dxf(pairs, CodeWidth::Two)}) {
        DxfDrawing drawing = load_dxf(bytes);
        ASSERT_EQ(drawing.styles.size(), 2u);
        const DxfStyle& labels = drawing.styles[0];
        EXPECT_EQ(labels.name, "Labels");
        EXPECT_EQ(labels.font_file, "arialbd.ttf");
        EXPECT_EQ(labels.big_font, "bigfont.shx");
        EXPECT_EQ(labels.width_factor, 0.8);
        EXPECT_EQ(labels.oblique, 15);
        EXPECT_EQ(labels.generation, 2);
        EXPECT_EQ(labels.family, "Arial");
        EXPECT_TRUE(labels.bold());
        EXPECT_TRUE(labels.italic());
        const DxfStyle& romans = drawing.styles[1];
        EXPECT_EQ(romans.font_file, "romans.shx");
        EXPECT_EQ(romans.fixed_height, 2.5);
        // Group 41 is absent here, so the factor falls back to 1.
        EXPECT_EQ(romans.width_factor, 1);
        EXPECT_TRUE(romans.family.empty());
        EXPECT_FALSE(romans.bold() || romans.italic());
    }
}
