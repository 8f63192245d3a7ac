// What the entity assembly keeps of blocks.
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

TEST(DrawingModel, BlocksKeepTheirEntitiesWithTheSameFolding) {
    const Pairs pairs = {
        {0, "SECTION"},  {2, "BLOCKS"}, {0, "BLOCK"},
        {8, "0"},        {2, "FRAME"},  {70, "2"},
        {10, "5"},       {20, "6"},     {0, "POLYLINE"},
        {66, "1"},       {70, "1"},     {0, "VERTEX"},
        {10, "0"},       {20, "0"},     {42, "-1"},
        {0, "VERTEX"},   {10, "2"},     {20, "0"},
        {0, "SEQEND"},   {0, "INSERT"}, {2, "INNER"},
        {66, "1"},       {0, "ATTRIB"}, {8, "NOTES"},
        {1, "R1"},       {2, "REF"},    {10, "1"},
        {20, "2"},       {0, "MTEXT"},  {1, "folded into the ATTRIB"},
        {0, "ATTRIB"},   {1, "10k"},    {2, "VALUE"},
        {0, "SEQEND"},   {0, "LINE"},   {11, "1"},
        {0, "ENDBLK"},   {8, "0"},      {0, "BLOCK"},
        {2, "INNER"},    {0, "CIRCLE"}, {40, "1"},
        {0, "ENDBLK"},   {0, "ENDSEC"}, {0, "SECTION"},
        {2, "ENTITIES"}, {0, "INSERT"}, {2, "FRAME"},
        {0, "ENDSEC"},   {0, "EOF"},
    };
    DxfDrawing drawing = load_dxf(text_dxf(pairs));
    ASSERT_EQ(drawing.entities.size(), 1u);
    EXPECT_EQ(std::get<InsertFields>(drawing.entities[0].fields).block, "FRAME");
    ASSERT_EQ(drawing.blocks.size(), 2u);

    const DxfBlock& frame = drawing.blocks[0];
    EXPECT_EQ(frame.name, "FRAME");
    EXPECT_EQ(frame.flags, 2);
    EXPECT_EQ(frame.x, 5);
    EXPECT_EQ(frame.y, 6);
    ASSERT_EQ(frame.entities.size(), 3u);
    const auto& poly = std::get<PolylineFields>(frame.entities[0].fields);
    EXPECT_EQ(poly.flags, 1);
    EXPECT_EQ(points(poly.vertices), (std::vector<Point2>{{0, 0}, {2, 0}}));
    EXPECT_EQ(values(poly.bulges), (std::vector<double>{-1, 0}));
    const auto& insert = std::get<InsertFields>(frame.entities[1].fields);
    EXPECT_EQ(insert.block, "INNER");
    ASSERT_EQ(insert.attributes.size(), 2u);
    EXPECT_EQ(insert.attributes[0].fields.value, "R1");
    EXPECT_EQ(insert.attributes[0].fields.tag, "REF");
    EXPECT_EQ(insert.attributes[0].fields.x, 1);
    EXPECT_EQ(drawing.name(insert.attributes[0].common.layer), "NOTES");
    EXPECT_EQ(insert.attributes[1].fields.value, "10k");
    EXPECT_EQ(frame.entities[2].type(), EntityType::Line);

    const DxfBlock& inner = drawing.blocks[1];
    EXPECT_EQ(inner.name, "INNER");
    ASSERT_EQ(inner.entities.size(), 1u);
    EXPECT_EQ(std::get<CircleFields>(inner.entities[0].fields).radius, 1);
}

// An embedded object ends with its entity: the header of the block after it is read.
TEST(DrawingModel, BlockAfterAnEmbeddedObjectKeepsItsHeader) {
    const Pairs pairs = {
        {0, "SECTION"},
        {2, "BLOCKS"},
        {0, "BLOCK"},
        {2, "FIRST"},
        {0, "MTEXT"},
        {1, "columns"},
        {101, "Embedded Object"},
        {70, "1"},
        {0, "ENDBLK"},
        {0, "BLOCK"},
        {2, "SECOND"},
        {10, "3"},
        {0, "ENDBLK"},
        {0, "ENDSEC"},
        {0, "EOF"},
    };
    DxfDrawing drawing = load_dxf(text_dxf(pairs));
    ASSERT_EQ(drawing.blocks.size(), 2u);
    EXPECT_EQ(drawing.blocks[1].name, "SECOND");
    EXPECT_EQ(drawing.blocks[1].x, 3);
}
