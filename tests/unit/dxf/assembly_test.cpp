// The entity assembly: what folds into an entity, what is not a field, and what it keeps of
// blocks.
#include <gtest/gtest.h>

#include <cmath>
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
using qm::test::types_of;
using qm::test::values;

namespace {

// The type goes in first as group 0, since a group 0 is what starts an entity; the groups follow
// in the order given, which matters because codes can repeat. Called with a type alone it yields
// just {0, type}, an entity that gives none of its fields.
Pairs entity(const std::string& type, Pairs groups = {}) {
    Pairs p = {{0, type}};
    p.insert(p.end(), groups.begin(), groups.end());
    return p;
}

// Joins the parts in call order without putting anything between them. The folding depends on
// which entity directly follows which, so the order of the arguments is part of each test. The
// elements of an initializer_list are const, so the pairs are copied and the shared constants
// below can be passed again and again.
Pairs concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Zero or a negative n gives an empty list, so nothing is added to the section.
Pairs repeat(const Pairs& p, int n) {
    Pairs all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// These constants are built by calling entity() while the file's globals are initialised, in the
// order written here. They are const and shared by the cases below, so a changed value changes
// each case that names it.
const Pairs ATTRIB = entity("ATTRIB", {{8, "0"}, {1, "value"}, {2, "TAG"}});
const Pairs MTEXT = entity("MTEXT", {{1, "text"}});
const Pairs SEQEND = entity("SEQEND");
const Pairs VERTEX = entity("VERTEX", {{10, "1"}, {20, "2"}});
const Pairs LINE = entity("LINE", {{10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}});
// The 66 of 1 is what makes an INSERT take the ATTRIBs after it. Cases that need an INSERT which
// leaves them alone build one with entity("INSERT") instead.
const Pairs INSERT_WITH_ATTRIBS = entity("INSERT", {{2, "BLK"}, {66, "1"}});

} // namespace

// One BLOCKS section holds two blocks, the first with a POLYLINE, an INSERT with attributes and a
// LINE, so the folding known from ENTITIES is exercised inside a block. FRAME refers to INNER
// before INNER is defined, so the reader has to accept a forward reference.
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
    // Only the INSERT of the ENTITIES section is counted here; what the blocks contain stays in
    // drawing.blocks. The size is asserted rather than expected because the next line indexes the
    // vector.
    ASSERT_EQ(drawing.entities.size(), 1u);
    EXPECT_EQ(std::get<InsertFields>(drawing.entities[0].fields).block, "FRAME");
    ASSERT_EQ(drawing.blocks.size(), 2u);

    // Blocks are kept in file order, so FRAME is at 0 and INNER at 1.
    const DxfBlock& frame = drawing.blocks[0];
    EXPECT_EQ(frame.name, "FRAME");
    // The header's 70 gives 2, while the POLYLINE right after it has a 70 of 1, checked below. The
    // header therefore ends at the first group 0, and later groups with the same code do not reach
    // it.
    EXPECT_EQ(frame.flags, 2);
    EXPECT_EQ(frame.x, 5);
    EXPECT_EQ(frame.y, 6);
    // Three remain of everything between BLOCK and ENDBLK: the POLYLINE, the INSERT and the LINE.
    // The VERTEX, ATTRIB, MTEXT and SEQEND entities are folded into the first two.
    ASSERT_EQ(frame.entities.size(), 3u);
    const auto& poly = std::get<PolylineFields>(frame.entities[0].fields);
    EXPECT_EQ(poly.flags, 1);
    EXPECT_EQ(points(poly.vertices), (std::vector<Point2>{{0, 0}, {2, 0}}));
    // Bulges run parallel to the vertices: the first VERTEX gives 42 as -1, the second gives none
    // and gets 0.
    EXPECT_EQ(values(poly.bulges), (std::vector<double>{-1, 0}));
    const auto& insert = std::get<InsertFields>(frame.entities[1].fields);
    EXPECT_EQ(insert.block, "INNER");
    // The MTEXT between the two ATTRIBs goes into the first and does not end the INSERT's run of
    // attributes, so the second ATTRIB is still collected.
    ASSERT_EQ(insert.attributes.size(), 2u);
    // The folded MTEXT has a group 1 of its own, yet the attribute's value stays "R1".
    EXPECT_EQ(insert.attributes[0].fields.value, "R1");
    EXPECT_EQ(insert.attributes[0].fields.tag, "REF");
    EXPECT_EQ(insert.attributes[0].fields.x, 1);
    // The attribute keeps its own layer, not the INSERT's; the stored layer is turned into text
    // through the drawing, so the drawing has to be at hand to read it.
    EXPECT_EQ(drawing.name(insert.attributes[0].common.layer), "NOTES");
    EXPECT_EQ(insert.attributes[1].fields.value, "10k");
    // The SEQEND closed the INSERT, so the LINE after it stands on its own.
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
    // Groups after a 101 are not read as fields of the MTEXT. If that state outlived the entity,
    // the 2 and the 10 of the next BLOCK would be lost as well, leaving SECOND without its name
    // and base point.
    EXPECT_EQ(drawing.blocks[1].name, "SECOND");
    EXPECT_EQ(drawing.blocks[1].x, 3);
}

// MTEXT columns in both forms: the R2018 embedded object (whose 10 and 11 must not move the
// text), and the extended data of linked MTEXTs, whose later columns take the first's width.
TEST(DrawingModel, MtextColumnsInBothForms) {
    // Several codes occur on both sides of the 101 with different meanings. Before it, 44 is the
    // spacing factor (1.5); after it, 44 is the column width (20). The values differ so that a
    // mix-up shows in the checks.
    const DxfDrawing embedded = load_dxf(entities_dxf({
        {0, "MTEXT"}, {10, "5"},  {20, "6"},   {40, "2.5"},  {41, "20"},
        {46, "30"},   {73, "2"},  {44, "1.5"}, {1, "a\\Nb"}, {101, "Embedded Object"},
        {70, "1"},    {10, "1"},  {20, "0"},   {11, "5"},    {21, "6"},
        {40, "20"},   {41, "30"}, {71, "2"},   {72, "3"},    {44, "20"},
        {45, "2"},    {73, "0"},  {74, "0"},   {46, "8"},    {46, "9"},
    }));
    ASSERT_EQ(embedded.entities.size(), 1u);
    const auto& e = std::get<MtextFields>(embedded.entities[0].fields);
    const MtextExtras& columns = e.extras();
    // Position (5, 6) comes from the 10 and 20 before the 101, not from the (1, 0) or (5, 6) pair
    // after it: x would be 1 if the later 10 were taken. The spacing factor stays 1.5 though a
    // second 44 follows.
    EXPECT_EQ((std::vector<double>{e.x, e.y, columns.defined_height, columns.spacing_factor,
                                   columns.column_width, columns.column_gutter}),
              (std::vector<double>{5, 6, 30, 1.5, 20, 2}));
    // The 73 before the 101 gives 2; the 73 of 0 inside the embedded object must not reset it.
    EXPECT_EQ(e.spacing_style, 2);
    EXPECT_EQ(columns.column_type, 2);
    EXPECT_EQ(columns.column_count, 3);
    // Each 46 after the 101 adds one height, in order. The list holds just the two heights given
    // and is not filled up to the column count of 3.
    EXPECT_EQ(values(columns.column_heights), (std::vector<double>{8, 9}));

    // In this form a 1070 names a setting and the group after it holds the value: 75 then 2 is the
    // column type, 76 then 2 the count, 48 then 20 the width, 49 then 2 the gutter. After 50 comes
    // the number of heights, 2, and then the heights 8 and 7. The 1005 of "30" matches the handle
    // of the second MTEXT, which is how the two are linked.
    const DxfDrawing linked = load_dxf(entities_dxf({
        {0, "MTEXT"},
        {5, "2F"},
        {41, "20"},
        {1, "one\\N"},
        {1001, "ACAD"},
        {1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
        {1070, "75"},
        {1070, "2"},
        {1070, "76"},
        {1070, "2"},
        {1070, "48"},
        {1040, "20"},
        {1070, "49"},
        {1040, "2"},
        {1070, "50"},
        {1070, "2"},
        {1040, "8"},
        {1040, "7"},
        {1000, "ACAD_MTEXT_COLUMN_INFO_END"},
        {1000, "ACAD_MTEXT_COLUMNS_BEGIN"},
        {1070, "47"},
        {1070, "2"},
        {1005, "30"},
        {1000, "ACAD_MTEXT_COLUMNS_END"},
        {1000, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"},
        {1070, "46"},
        {1040, "30"},
        {1000, "ACAD_MTEXT_DEFINED_HEIGHT_END"},
        {0, "MTEXT"},
        {5, "30"},
        {10, "22"},
        {41, "42"}, // the width of both columns and their gutter
        {1, "two"},
    }));
    // The linked MTEXT stays an entity of its own; its text is not joined to the first one's.
    ASSERT_EQ(linked.entities.size(), 2u);
    const auto& first_mtext = std::get<MtextFields>(linked.entities[0].fields);
    const auto& second_mtext = std::get<MtextFields>(linked.entities[1].fields);
    const MtextExtras& first = first_mtext.extras();
    const MtextExtras& second = second_mtext.extras();
    EXPECT_EQ(first_mtext.text, "one\\N");
    EXPECT_EQ(first.column_type, 2);
    EXPECT_EQ(first.column_count, 2);
    EXPECT_EQ((std::vector<double>{first.column_width, first.column_gutter, first.defined_height}),
              (std::vector<double>{20, 2, 30}));
    EXPECT_EQ(values(first.column_heights), (std::vector<double>{8, 7}));
    // The first MTEXT keeps 0 here, since its width is in column_width; only the column it links
    // to receives the 20.
    EXPECT_EQ(first.linked_column_width, 0);
    EXPECT_EQ(second.linked_column_width, 20);
    // The second MTEXT's own 41 is left as read: 42, that is 20 + 2 + 20. The column width of 20
    // is stored beside it and does not replace it.
    EXPECT_EQ(second_mtext.width, 42);
}

// What a type rarely gives is kept beside its record, only when a group departs from its
// default (a -0 does: it is not the default to the last bit), and read back through it.
TEST(DrawingModel, RareGroupsBesideTheRecord) {
    // Each type comes with a group that departs from the default and, except for ATTDEF, with one
    // that does not, so both the presence and the absence of the side record are checked. The
    // ATTRIB, VERTEX and SEQEND entities fold away, which leaves six.
    const DxfDrawing d = load_dxf(entities_dxf(concat({
        entity("MTEXT", {{44, "1"}, {1, "plain"}}),
        entity("MTEXT", {{48, "-0"}}),
        entity("ATTDEF", {{41, "0.8"}}),
        entity("INSERT", {{66, "1"}, {2, "B"}}),
        entity("ATTRIB", {{11, "3"}, {21, "4"}}),
        entity("ATTRIB", {{41, "1"}}),
        entity("SEQEND"),
        entity("POLYLINE", {{70, "16"}, {71, "1"}, {72, "2"}, {74, "5"}}),
        entity("VERTEX", {{70, "64"}}),
        entity("VERTEX", {{70, "80"}}),
        entity("SEQEND"),
        entity("POLYLINE"),
        entity("VERTEX"),
        entity("SEQEND"),
    })));
    ASSERT_EQ(d.entities.size(), 6u);
    const auto& plain = std::get<MtextFields>(d.entities[0].fields);
    // The 44 of 1 equals the default spacing factor, so no side record is made. extras() can still
    // be called and then gives the defaults, so callers need not test the pointer first.
    EXPECT_EQ(plain.extras_data, nullptr);
    EXPECT_EQ(plain.extras().spacing_factor, 1);
    const auto& negative = std::get<MtextFields>(d.entities[1].fields);
    ASSERT_NE(negative.extras_data, nullptr);
    // An ordinary comparison cannot tell -0 from 0, as the two compare equal; the sign bit can.
    EXPECT_TRUE(std::signbit(negative.extras().column_width));

    EXPECT_EQ(std::get<AttribFields>(d.entities[2].fields).extras().width_factor, 0.8);
    const auto& attributes = std::get<InsertFields>(d.entities[3].fields).attributes;
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].fields.extras().x2, 3);
    EXPECT_EQ(attributes[0].fields.extras().y2, 4);
    // A width factor of 1 is the default, so this ATTRIB gets no side record, unlike the one
    // before it with its 11 and 21.
    EXPECT_EQ(attributes[1].fields.extras_data, nullptr);

    const auto& mesh = std::get<PolylineFields>(d.entities[4].fields).mesh();
    // No 73 is given, so smooth_m stays 0 while the 74 sets smooth_n to 5; the four values are
    // told apart even when one is left out.
    EXPECT_EQ((std::vector<std::int32_t>{mesh.mesh_m, mesh.mesh_n, mesh.smooth_m, mesh.smooth_n}),
              (std::vector<std::int32_t>{1, 2, 0, 5}));
    ASSERT_EQ(mesh.mesh_vertices.size(), 2u);
    // The flags of each VERTEX are kept in file order, 64 and then 80.
    EXPECT_EQ(mesh.mesh_vertices[1].flags, 80);
    // A POLYLINE with a VERTEX but no mesh groups carries no mesh record at all.
    EXPECT_EQ(std::get<PolylineFields>(d.entities[5].fields).mesh_data, nullptr);
}

// A multi-line attribute keeps the MTEXT after its 101 beside its own fields, which the groups
// it reuses do not overwrite; the MTEXT takes what it leaves out from the attribute.
TEST(DrawingModel, MultiLineAttributeKeepsItsMtext) {
    // These are the attribute's own values. The 72, 11 and 21 here are given again in reused, and
    // the 70, 10, 40 and 2 in xrecord, each time with other values except where a check does not
    // need it, so the result shows which of them was kept.
    const Pairs head = {{100, "AcDbText"}, {10, "3"}, {20, "4"}, {40, "2"}, {50, "30"},
                        {1, "first"},      {72, "1"}, {11, "3"}, {21, "4"}, {100, "AcDbAttribute"},
                        {2, "TAG"},        {70, "0"}};
    const Pairs reused = {{71, "2"}, {72, "0"}, {11, "9"}, {21, "9"}};
    const Pairs xrecord = {{100, "AcDbXrecord"}, {70, "2"}, {10, "9"}, {40, "9"}, {2, "DEF"}};
    // The text is split over a 3 and a 1 and has to be joined in that order: "first\\Psec" +
    // "ond". Height and rotation are left out, so they come from the attribute's 40 and 50. The
    // second 101 ends the MTEXT, which keeps "columns" out of the text.
    const Pairs embedded = {{101, "Embedded Object"},
                            {10, "3"},
                            {20, "4"},
                            {41, "20"},
                            {3, "first\\Psec"},
                            {1, "ond"},
                            {101, "Embedded Object"},
                            {1, "columns"}};
    struct Case {
        std::string what;
        Pairs groups;
        std::string text; // the MTEXT's, empty for none
        // The attribute's expected 71: 2 when the reused groups count as its own, 0 when they do
        // not. The checks below also derive the expected 72 and 11 from it.
        int generation;
    };
    // The last two cases differ only by a 101. With it, the groups in reused are not the
    // attribute's even though no text follows and no MTEXT is kept; without it, they are ordinary
    // fields and overwrite the earlier ones.
    const Case cases[] = {
        {"71, 72 and 11/21 before 101", concat({head, reused, embedded}), "first\\Psecond", 0},
        {"the extended record", concat({head, xrecord, embedded}), "first\\Psecond", 0},
        {"no 101: 71 is the text's", concat({head, reused}), "", 2},
        {"101 without text", concat({head, reused, {{101, "Embedded Object"}}}), "", 0},
    };
    for (const Case& c : cases) {
        // Each case runs once as an ATTRIB and once as an ATTDEF, so both types are held to the
        // same rules.
        for (const bool attdef : {false, true}) {
            // The ATTRIB is wrapped in an INSERT with 66 of 1 and closed by a SEQEND, so it folds
            // in and both forms load as exactly one entity.
            const Pairs groups = attdef ? entity("ATTDEF", c.groups)
                                        : concat({entity("INSERT", {{2, "B"}, {66, "1"}}),
                                                  entity("ATTRIB", c.groups), entity("SEQEND")});
            DxfDrawing drawing = load_dxf(entities_dxf(groups));
            ASSERT_EQ(drawing.entities.size(), 1u) << c.what;
            // get_if gives null for the ATTDEF form, and the fields are then taken from the entity
            // itself. An INSERT that collected no attribute also ends up at std::get, which throws
            // because the entity holds other fields.
            const auto& insert = std::get_if<InsertFields>(&drawing.entities[0].fields);
            const AttribFields& f = insert != nullptr && !insert->attributes.empty()
                                        ? insert->attributes[0].fields
                                        : std::get<AttribFields>(drawing.entities[0].fields);
            EXPECT_EQ(f.tag, "TAG") << c.what;
            EXPECT_EQ(f.value, "first") << c.what;
            EXPECT_EQ(f.generation, c.generation) << c.what;
            // Reused groups that were kept overwrite the head: 72 goes from 1 to 0 and 11 from 3
            // to 9. Otherwise the head's values stand.
            const bool reused_kept = c.generation != 0;
            EXPECT_EQ(f.horizontal, reused_kept ? 0 : 1) << c.what;
            EXPECT_EQ(f.extras().x2, reused_kept ? 9 : 3) << c.what;
            // Stays 2 in each case; the extended record's 40 of 9 must not reach it.
            EXPECT_EQ(f.height, 2) << c.what;
            // An empty expected text means no MTEXT at all, so the pointer itself is compared
            // before anything is read through it.
            ASSERT_EQ(f.mtext != nullptr, !c.text.empty()) << c.what;
            if (f.mtext == nullptr) continue;
            EXPECT_EQ(f.mtext->text, c.text) << c.what;
            EXPECT_EQ(f.mtext->width, 20) << c.what;
            // The embedded part has no 40 or 50 of its own, so 2 here and 30 below are the
            // attribute's height and rotation.
            EXPECT_EQ(f.mtext->height, 2) << c.what;
            EXPECT_EQ(f.mtext->rotation, 30) << c.what;
            EXPECT_EQ(f.mtext->x, 3) << c.what;
        }
    }
}

TEST(TextReader, FoldingRules) {
    // The expected result is a single string of type names separated by spaces, in drawing order.
    // A folded entity is missing from it, and an empty string means that nothing was kept.
    struct Case {
        const char* what;
        Pairs entities;
        std::string types;
    };
    // Most cases change one thing next to a neighbour. A POLYLINE takes the VERTEX run after it
    // with or without a 66, while an INSERT needs 66 of 1. A missing SEQEND is no error: POLYLINE,
    // VERTEX, LINE gives "POLYLINE LINE", as the LINE closes the run and is kept. Once another
    // entity such as a HATCH comes between, later VERTEX and SEQEND entities stand alone. An
    // ATTRIB takes one MTEXT, so a second one stays.
    const Case cases[] = {
        {"empty section", {}, ""},
        {"only unsupported", concat({repeat(entity("INSERT"), 3), repeat(MTEXT, 2)}),
         "INSERT INSERT INSERT MTEXT MTEXT"},
        {"unknown types passed over",
         concat({entity("MESH", {{2, "SOLID"}}), LINE, entity("VIEWPORT"), entity("CIRCLE")}),
         "LINE CIRCLE"},
        {"every other known type",
         concat({entity("3DFACE"),         entity("3DSOLID"),     entity("ACAD_PROXY_ENTITY"),
                 entity("ARCALIGNEDTEXT"), entity("BODY"),        entity("DIMENSION"),
                 entity("HELIX"),          entity("IMAGE"),       entity("LEADER"),
                 entity("LIGHT"),          entity("MLINE"),       entity("OLEFRAME"),
                 entity("OLE2FRAME"),      entity("POINT"),       entity("RAY"),
                 entity("REGION"),         entity("RTEXT"),       entity("SECTION"),
                 entity("SHAPE"),          entity("TOLERANCE"),   entity("TRACE"),
                 entity("DGNUNDERLAY"),    entity("DWFUNDERLAY"), entity("PDFUNDERLAY"),
                 entity("WIPEOUT"),        entity("XLINE")}),
         "3DFACE 3DSOLID ACAD_PROXY_ENTITY ARCALIGNEDTEXT BODY DIMENSION HELIX IMAGE LEADER LIGHT "
         "MLINE OLEFRAME OLE2FRAME POINT RAY REGION RTEXT SECTION SHAPE TOLERANCE TRACE "
         "DGNUNDERLAY DWFUNDERLAY PDFUNDERLAY WIPEOUT XLINE"},
        {"converted types",
         concat({LINE, entity("CIRCLE"), entity("ARC"), entity("ELLIPSE"), entity("TEXT"),
                 entity("SOLID"), entity("LWPOLYLINE"), entity("SPLINE")}),
         "LINE CIRCLE ARC ELLIPSE TEXT SOLID LWPOLYLINE SPLINE"},
        {"type names are exact", concat({entity("line"), entity("Circle")}), ""},
        {"3DLINE is a LINE", entity("3DLINE"), "LINE"},
        {"POLYLINE with four VERTEX and SEQEND",
         concat({entity("POLYLINE", {{66, "1"}}), repeat(VERTEX, 4), SEQEND}), "POLYLINE"},
        {"POLYLINE then more", concat({entity("POLYLINE"), VERTEX, SEQEND, LINE, SEQEND}),
         "POLYLINE LINE SEQEND"},
        {"POLYLINE without SEQEND", concat({entity("POLYLINE"), VERTEX, LINE}), "POLYLINE LINE"},
        {"POLYLINE without vertices", concat({entity("POLYLINE"), SEQEND}), "POLYLINE"},
        {"POLYLINE at the section end", concat({entity("POLYLINE"), VERTEX}), "POLYLINE"},
        {"VERTEX only directly after",
         concat({entity("POLYLINE"), VERTEX, entity("HATCH"), VERTEX, SEQEND}),
         "POLYLINE HATCH VERTEX SEQEND"},
        {"stray VERTEX and SEQEND", concat({VERTEX, SEQEND}), "VERTEX SEQEND"},
        {"two POLYLINEs", concat({entity("POLYLINE"), VERTEX, entity("POLYLINE"), VERTEX, SEQEND}),
         "POLYLINE POLYLINE"},
        {"INSERT with 66=1 absorbs ATTRIBs and SEQEND",
         concat({INSERT_WITH_ATTRIBS, ATTRIB, ATTRIB, SEQEND, LINE}), "INSERT LINE"},
        {"INSERT without 66 keeps them", concat({entity("INSERT"), ATTRIB, SEQEND}),
         "INSERT ATTRIB SEQEND"},
        {"INSERT with 66=0 keeps them", concat({entity("INSERT", {{66, "0"}}), ATTRIB, SEQEND}),
         "INSERT ATTRIB SEQEND"},
        {"INSERT attributes with MTEXT",
         concat({INSERT_WITH_ATTRIBS, ATTRIB, MTEXT, ATTRIB, MTEXT, SEQEND}), "INSERT"},
        {"INSERT whose SEQEND is missing", concat({INSERT_WITH_ATTRIBS, ATTRIB, LINE}),
         "INSERT LINE"},
        {"INSERT with 66=1 and no ATTRIB", concat({INSERT_WITH_ATTRIBS, SEQEND}), "INSERT"},
        {"ATTRIB absorbs one MTEXT", concat({ATTRIB, MTEXT, MTEXT}), "ATTRIB MTEXT"},
        {"ATTDEF absorbs one MTEXT", concat({entity("ATTDEF"), MTEXT}), "ATTDEF"},
        {"MTEXT only directly after", concat({ATTRIB, entity("HATCH"), MTEXT}),
         "ATTRIB HATCH MTEXT"},
        {"MTEXT alone", MTEXT, "MTEXT"},
    };
    for (const Case& c : cases) {
        // An expectation rather than an assertion, so one failing case does not hide the ones
        // after it; the case's name is added to the message.
        EXPECT_EQ(types_of(load_dxf(entities_dxf(c.entities))), c.types) << c.what;
    }
}

TEST(TextReader, PolylineCarriesItsVertices) {
    DxfDrawing drawing = load_dxf(entities_dxf(
        concat({entity("POLYLINE", {{66, "1"}, {10, "0"}, {20, "0"}, {39, "0.5"}}),
                entity("VERTEX", {{10, "1"}, {20, "2"}}), entity("VERTEX", {{10, "3"}, {20, "4"}}),
                entity("VERTEX", {{10, "5"}, {20, "6"}}), entity("VERTEX", {{10, "7"}, {20, "8"}}),
                SEQEND})));
    // Checked before std::get, which would throw if the entity were of another type.
    ASSERT_EQ(types_of(drawing), "POLYLINE");
    const auto& poly = std::get<PolylineFields>(drawing.entities[0].fields);
    // Four, not five: the POLYLINE's own 10 and 20 are not a vertex.
    ASSERT_EQ(poly.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Vertex i lies at (2i + 1, 2i + 2), so i = 2 gives (5, 6). These small whole numbers are
        // exact in a double, which allows an exact comparison.
        EXPECT_EQ(poly.vertices[i].x, 2.0 * static_cast<double>(i) + 1);
        EXPECT_EQ(poly.vertices[i].y, 2.0 * static_cast<double>(i) + 2);
    }
    // The 39 precedes the first VERTEX and stays with the POLYLINE after the vertices are folded
    // in.
    EXPECT_EQ(poly.thickness, 0.5);
}

TEST(TextReader, ApplicationGroupsAndEmbeddedObjectsAreNotFields) {
    // The two 102 groups close differently, one with "}" and one with "MYAPP}", and both have to
    // end the skipping; otherwise the real 10 and 20 after them would be lost. The stray values
    // 99, 98 and 97 would show up in the coordinates if they were read.
    DxfDrawing drawing = load_dxf(entities_dxf(concat({
        entity("LINE", {{5, "1F"},
                        {102, "{ACAD_REACTORS"},
                        {10, "99"},
                        {330, "1A"},
                        {102, "}"},
                        {102, "{MYAPP"},
                        {20, "99"},
                        {102, "MYAPP}"},
                        {10, "1"},
                        {20, "2"},
                        {101, "Embedded Object"},
                        {10, "98"},
                        {11, "97"}}),
        entity("3DLINE", {{10, "4"}, {11, "5"}, {21, "6"}, {39, "0.25"}}),
    })));
    ASSERT_EQ(types_of(drawing), "LINE LINE");
    const auto& line = std::get<LineFields>(drawing.entities[0].fields);
    EXPECT_EQ(line.x1, 1.0);
    EXPECT_EQ(line.y1, 2.0);
    // The only 11 comes after the 101, so the end point keeps its default of 0 instead of 97.
    EXPECT_EQ(line.x2, 0.0);
    EXPECT_EQ(drawing.entities[0].handle, "1F");
    // The next entity starts afresh.
    const auto& line3d = std::get<LineFields>(drawing.entities[1].fields);
    // If the embedded object of the LINE before were still in force, the groups of this 3DLINE
    // would be passed over and its fields would stay at their defaults.
    EXPECT_EQ(line3d.x1, 4.0);
    EXPECT_EQ(line3d.x2, 5.0);
    EXPECT_EQ(line3d.y2, 6.0);
    EXPECT_EQ(line3d.thickness, 0.25);
}

TEST(DrawingModel, PolylineWidthsPerVertexWithTheirDefaults) {
    DxfDrawing d = load_dxf(entities_dxf(
        {{0, "LWPOLYLINE"}, {43, "0.5"}, {10, "0"},     {20, "0"},       {10, "1"},
         {20, "0"},         {40, "2"},   {41, "3"},     {10, "2"},       {20, "0"},
         {0, "LWPOLYLINE"}, {43, "0.5"}, {10, "0"},     {20, "0"},       {0, "POLYLINE"},
         {40, "1"},         {41, "2"},   {0, "VERTEX"}, {10, "0"},       {0, "VERTEX"},
         {10, "1"},         {40, "4"},   {0, "SEQEND"}, {0, "POLYLINE"}, {0, "VERTEX"},
         {10, "0"},         {40, "0"},   {0, "SEQEND"}}));
    ASSERT_EQ(d.entities.size(), 4u);
    const auto& lw = std::get<LwPolylineFields>(d.entities[0].fields);
    // The constant width is kept apart from the widths per vertex and is not copied into them.
    EXPECT_EQ(lw.constant_width, 0.5);
    // Widths as far as the last vertex that gives one, then every vertex.
    ASSERT_EQ(lw.widths.size(), 3u);
    // This vertex gives no width and reads 0, not the constant 0.5; it has an entry only because a
    // later vertex gives one and indices must match the vertices.
    EXPECT_EQ(lw.widths[0].x, 0);
    EXPECT_EQ(lw.widths[1].x, 2);
    EXPECT_EQ(lw.widths[1].y, 3);
    EXPECT_EQ(lw.widths[2].y, 0);
    // A constant width alone makes no list, so an empty list means that no vertex has a width of
    // its own.
    EXPECT_TRUE(std::get<LwPolylineFields>(d.entities[1].fields).widths.empty());
    // A VERTEX without its own width takes the POLYLINE's.
    const auto& poly = std::get<PolylineFields>(d.entities[2].fields);
    ASSERT_EQ(poly.widths.size(), 2u);
    EXPECT_EQ(poly.widths[0].x, 1);
    EXPECT_EQ(poly.widths[0].y, 2);
    // This VERTEX gives only a 40, so its start width is its own 4 and its end width the
    // POLYLINE's 2: the default applies to each of the two values separately.
    EXPECT_EQ(poly.widths[1].x, 4);
    EXPECT_EQ(poly.widths[1].y, 2);
    // The one VERTEX gives a width of 0 and the POLYLINE none, which leaves nothing worth storing.
    EXPECT_TRUE(std::get<PolylineFields>(d.entities[3].fields).widths.empty());
}

TEST(DrawingModel, LeaderArrowSizeFromItsDimensionStyleOverrides) {
    // Inside the DSTYLE braces a 1070 names the setting and the 1040 after it gives the value: 41
    // then 3, and 40 then 2. The second LEADER has the same 41 and 3, but under another
    // application's name and without DSTYLE.
    DxfDrawing d = load_dxf(entities_dxf({{0, "LEADER"},
                                          {75, "1"},
                                          {1001, "ACAD"},
                                          {1000, "DSTYLE"},
                                          {1002, "{"},
                                          {1070, "41"},
                                          {1040, "3"},
                                          {1070, "40"},
                                          {1040, "2"},
                                          {1002, "}"},
                                          {0, "LEADER"},
                                          {1001, "OTHER"},
                                          {1000, "x"},
                                          {1070, "41"},
                                          {1040, "3"}}));
    ASSERT_EQ(d.entities.size(), 2u);
    const auto& styled = std::get<LeaderFields>(d.entities[0].fields);
    EXPECT_EQ(styled.hookline, 1);
    EXPECT_EQ(styled.arrow_size, 3);
    EXPECT_EQ(styled.dim_scale, 2);
    const auto& plain = std::get<LeaderFields>(d.entities[1].fields);
    // NaN stands for "not given", which keeps it apart from a size of 0. It never compares equal,
    // not even to itself, so isnan is needed here.
    EXPECT_TRUE(std::isnan(plain.arrow_size));
    EXPECT_TRUE(std::isnan(plain.dim_scale));
}

TEST(DrawingModel, MultileaderPartsGiveTheirGroupsTheirOwnMeanings) {
    // The same code changes its meaning with the part it stands in, so the part has to be followed
    // through the opening strings and the closing 305, 303 and 301. A 304 is the text in the
    // context but opens a line inside a leader; a 10 is the base point, a line's vertex or the
    // landing point.
    DxfDrawing d = load_dxf(entities_dxf({{0, "MULTILEADER"}, {300, "CONTEXT_DATA{"},
                                          {10, "99"}, // the content's base point
                                          {41, "2.5"},        {140, "4"},
                                          {290, "1"},         {304, "Note"},
                                          {12, "10"},         {22, "5"},
                                          {302, "LEADER{"},   {304, "LEADER_LINE{"},
                                          {10, "-10"},        {20, "-10"},
                                          {10, "-2"},         {20, "-12"},
                                          {305, "}"},         {290, "1"},
                                          {10, "0"},          {20, "3.75"},
                                          {11, "1"},          {21, "0"},
                                          {40, "8"},          {303, "}"},
                                          {301, "}"},         {170, "2"},
                                          {41, "7"}, // the style's dogleg length
                                          {172, "2"}}));
    ASSERT_EQ(d.entities.size(), 1u);
    const auto& m = std::get<MultileaderFields>(d.entities[0].fields);
    EXPECT_EQ(m.context().text, "Note");
    // From the context's 12; the base point's 10 holds 99 and must not end up here.
    EXPECT_EQ(m.context().text_x, 10);
    // The context's 41. The 41 of 7 after the context has closed means something else and must not
    // replace it.
    EXPECT_EQ(m.context().text_height, 2.5);
    EXPECT_EQ(m.context().arrow_size, 4);
    EXPECT_EQ(m.line_type, 2);
    ASSERT_EQ(m.lines.size(), 1u);
    // A line holds no points itself but a first index and a count into m.vertices, so its points
    // are reached by adding to first, as below.
    ASSERT_EQ(m.lines[0].count, 2u);
    EXPECT_EQ(m.vertices[m.lines[0].first + 1].y, -12);
    EXPECT_TRUE(m.lines[0].has_landing);
    // The 10 and 20 after the line's closing brace belong to the leader, so they give its landing
    // and not a third vertex, which the count of 2 confirms.
    EXPECT_EQ(m.lines[0].landing.y, 3.75);
    // The 40 inside the leader wins over the 41 of 7 given later by the entity.
    EXPECT_EQ(m.lines[0].dogleg_length, 8);
}

TEST(DrawingModel, MultileaderBlockContentKeepsItsPlacement) {
    // The context's 341 names the block; the entity's own 341 is its style. The entity's 344
    // names the block where the context does not. Text content keeps no block.
    DxfDrawing d = load_dxf(entities_dxf({{0, "MULTILEADER"}, {300, "CONTEXT_DATA{"},
                                          {341, "8B"},        {15, "5"},
                                          {25, "7"},          {16, "2"},
                                          {26, "3"},          {36, "4"},
                                          {46, "0.5"},        {301, "}"},
                                          {341, "8A"},        {172, "1"},
                                          {0, "MULTILEADER"}, {341, "8A"},
                                          {344, "8C"},        {172, "1"},
                                          {0, "MULTILEADER"}, {300, "CONTEXT_DATA{"},
                                          {341, "8B"},        {301, "}"},
                                          {172, "2"}}));
    ASSERT_EQ(d.entities.size(), 3u);
    // The block is a pointer that is null where the content is not a block, so it is asserted
    // before use.
    const MultileaderBlock* block = std::get<MultileaderFields>(d.entities[0].fields).block;
    ASSERT_NE(block, nullptr);
    // The entity's own 341, "8A", comes later in the file and still does not replace the context's
    // "8B".
    EXPECT_EQ(block->record, "8B");
    EXPECT_EQ(block->x, 5);
    EXPECT_EQ(block->y, 7);
    EXPECT_EQ(block->x_scale, 2);
    EXPECT_EQ(block->y_scale, 3);
    EXPECT_EQ(block->z_scale, 4);
    // Kept as given in the 46, with no conversion of its unit.
    EXPECT_EQ(block->rotation, 0.5);
    const MultileaderBlock* fallback = std::get<MultileaderFields>(d.entities[1].fields).block;
    ASSERT_NE(fallback, nullptr);
    // This entity has no context, so the name comes from its 344; its 341 is again passed over as
    // the style.
    EXPECT_EQ(fallback->record, "8C");
    // The context did name a block, but the 172 of 2 that marks the content as text comes only
    // after the context has closed. Whether to keep the block can therefore be settled only once
    // the entity's later groups are read.
    EXPECT_EQ(std::get<MultileaderFields>(d.entities[2].fields).block, nullptr);
}
