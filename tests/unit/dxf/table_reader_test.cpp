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
        EXPECT_EQ(values(dashdot.pattern), (std::vector<double>{0.5, -0.25, 0, -0.25}));

        ASSERT_EQ(drawing.layers.size(), 2u);
        const DxfLayer& zero = drawing.layers[0];
        EXPECT_EQ(zero.name, "0");
        EXPECT_EQ(zero.color, 7);
        EXPECT_EQ(zero.lineweight, -3);
        EXPECT_FALSE(zero.off());
        EXPECT_FALSE(zero.frozen());
        const DxfLayer& hidden = drawing.layers[1];
        EXPECT_EQ(hidden.name, "HIDDEN");
        EXPECT_TRUE(hidden.off());
        EXPECT_TRUE(hidden.frozen());
        EXPECT_EQ(hidden.color, -5);
        EXPECT_EQ(hidden.linetype, "DASHDOT");
        EXPECT_EQ(hidden.lineweight, 50);
        EXPECT_EQ(hidden.true_color, 255);
        EXPECT_EQ(hidden.plot, 0);
    }
}
