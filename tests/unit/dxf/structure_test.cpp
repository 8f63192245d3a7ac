// The section walk: the sections it skips, the header variables it reads, and what a tolerant load
// mends (pairs between sections, table entries outside their table, a missing ENDTAB, ENDSEC or
// EOF): refused by a plain load, read with one warning per repair by a tolerant one, in the text
// and the binary form alike.
#include <gtest/gtest.h>

#include <filesystem>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "read_values.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::dxf;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::text_dxf;
using qm::test::types_of;

namespace {

// Only the tolerant switch is set; every other option keeps its default.
const LoadOptions LENIENT{.tolerant = true};

// Folds a load into one string, so that a single comparison covers the error, or else the entity
// count, the layer count and every warning in order. Layers are named only when there are some. An
// unexpected extra warning therefore fails a test too. The plural is fixed, hence "1 entities" in
// the expected strings.
std::string outcome(const LoadResult& result) {
    if (const auto* error = std::get_if<Error>(&result)) return "Error: " + describe(*error);
    const auto& drawing = std::get<DxfDrawing>(result);
    std::string text = std::to_string(drawing.entities.size()) + " entities";
    if (!drawing.layers.empty()) text += ", " + std::to_string(drawing.layers.size()) + " layers";
    for (const std::string& warning : drawing.warnings) text += "; " + warning;
    return text;
}

// Header variables written after the HEADER's ENDSEC, then the entities.
const qm::test::Pairs STRAY_HEADER_VARIABLES = {
    {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},  {9, "$EXTMIN"},
    {10, "0.0"},    {20, "0.0"},   {9, "$EXTMAX"},  {10, "10.0"},  {0, "SECTION"}, {2, "ENTITIES"},
    {0, "LINE"},    {10, "1.0"},   {0, "ENDSEC"},   {0, "EOF"},
};

} // namespace

TEST(PairsBetweenSections, RefusedByDefaultSkippedWithOneWarningWhenLenient) {
    const std::string text = qm::test::read_file(std::filesystem::path(QUILLMARK_FIXTURES) /
                                                 "pairs_between_sections.dxf");
    EXPECT_EQ(outcome(load_drawing_from_bytes(text)),
              "Error: UnexpectedCodePair(9/\"$EXTMIN\", expected 0/SECTION or 0/EOF, line 11)");
    // The whole run of stray pairs yields one warning, placed at the first of them.
    EXPECT_EQ(outcome(load_drawing_from_bytes(text, LENIENT)),
              "1 entities; pairs outside any section skipped, from line 11");

    // Binary input has no lines, so positions are given as byte offsets. Only the text up to the
    // offset is compared, which keeps the test independent of the encoder's exact layout.
    const std::string binary =
        qm::test::binary_dxf(STRAY_HEADER_VARIABLES, qm::test::CodeWidth::One);
    EXPECT_TRUE(outcome(load_drawing_from_bytes(binary)).starts_with("Error: UnexpectedCodePair"));
    const std::string lenient = outcome(load_drawing_from_bytes(binary, LENIENT));
    EXPECT_TRUE(lenient.starts_with("1 entities; pairs outside any section skipped, from offset "))
        << lenient;
}

// Marks the limits of skipping, with every case loaded tolerantly. Pairs may be skipped only once
// a section has been read, and an entity such as LINE outside a section is still an error.
TEST(PairsBetweenSections, LeniencyStopsAtWhatIsNotAStrayPair) {
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"before the first section", "9\n$X\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(9/\"$X\", expected 0/SECTION or 0/EOF, line 1)"},
        {"an object that no section holds", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nLINE\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"LINE\", expected 0/SECTION or 0/EOF, line 7)"},
        {"pairs after the last section, then the end",
         "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n9\n$X\n70\n1\n",
         "0 entities; pairs outside any section skipped, from line 7"},
        {"a section's own name still required",
         "0\nSECTION\n2\nHEADER\n0\nENDSEC\n9\n$X\n0\nSECTION\n9\nX\n",
         "Error: UnexpectedCodePair(9/\"X\", expected 2/<section-name>, line 11)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(outcome(load_drawing_from_bytes(c.text, LENIENT)), c.expected);
    }
}

// One small drawing per repair: the plain load's refusal, then what the tolerant load reads.
TEST(TolerantReading, EachRepairReadAndNamedOnceAPlainLoadRefuses) {
    // The refused string is what the plain load must give and the tolerated string what the
    // tolerant load must give for the same text.
    struct Case {
        const char* label;
        std::string text;
        std::string refused;
        std::string tolerated;
    };
    const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n";
    const std::string layer = "0\nLAYER\n2\nWIRES\n62\n1\n";
    // A kind of repair is named once, at its first place: with ENDSEC missing from both BLOCKS and
    // ENTITIES, only BLOCKS is mentioned. Where the input just ends, one warning covers everything
    // left open, including a table without its ENDTAB. The last three cases have the same error in
    // both strings, since tolerance must not change what they give.
    const std::vector<Case> cases = {
        {"stray pairs, then a second ENDSEC",
         "0\nSECTION\n2\nHEADER\n0\nENDSEC\n9\n$X\n70\n1\n0\nENDSEC\n" + entities +
             "0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(9/\"$X\", expected 0/SECTION or 0/EOF, line 7)",
         "1 entities; pairs outside any section skipped, from line 7"},
        {"a second ENDSEC alone",
         "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nENDSEC\n" + entities + "0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"ENDSEC\", expected 0/SECTION or 0/EOF, line 7)",
         "1 entities; pairs outside any section skipped, from line 7"},
        {"a table entry without its TABLE",
         "0\nSECTION\n2\nTABLES\n" + layer + "0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"LAYER\", expected 0/ENDSEC, line 5)",
         "0 entities, 1 layers; table entries outside a TABLE read as table \"LAYER\", from line "
         "5"},
        {"entries without their TABLE after a whole table",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layer + "0\nENDTAB\n" + layer +
             "0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"LAYER\", expected 0/ENDSEC, line 17)",
         "0 entities, 2 layers; table entries outside a TABLE read as table \"LAYER\", from line "
         "17"},
        {"ENDTAB missing before ENDSEC",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layer + "0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"ENDSEC\", expected 0/ENDTAB, line 15)",
         "0 entities, 1 layers; ENDTAB missing: table \"LAYER\" ends at line 15"},
        {"ENDTAB missing before the next TABLE",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layer +
             "0\nTABLE\n2\nLTYPE\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"TABLE\", expected 0/ENDTAB, line 15)",
         "0 entities, 1 layers; ENDTAB missing: table \"LAYER\" ends at line 15"},
        {"an ENDTAB outside any table", "0\nSECTION\n2\nTABLES\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"ENDTAB\", expected 0/ENDSEC, line 5)",
         "0 entities; an ENDTAB outside any table skipped at line 5"},
        {"ENDSEC missing before EOF", entities + "0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"EOF\", expected 0/entity-type or 0/ENDSEC, line 9)",
         "1 entities; ENDSEC missing: section \"ENTITIES\" ends at line 9"},
        {"ENDSEC missing before the next section, the header's variables kept",
         "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n" + entities + "0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 9)",
         "1 entities; ENDSEC missing: section \"HEADER\" ends at line 9"},
        {"ENDSEC missing twice, named once",
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nENDBLK\n" + entities + "0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 11)",
         "1 entities; ENDSEC missing: section \"BLOCKS\" ends at line 11"},
        {"ENDSEC and EOF missing", entities, "Error: UnexpectedEndOfInput",
         "1 entities; the file ends inside section \"ENTITIES\": its ENDSEC and EOF are missing"},
        {"the tables cut short inside a table",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layer, "Error: UnexpectedEndOfInput",
         "0 entities, 1 layers; the file ends inside section \"TABLES\": its ENDSEC and EOF are "
         "missing"},
        // What no repair mends stays refused.
        {"an entry of no known table outside a TABLE",
         "0\nSECTION\n2\nTABLES\n0\nLINE\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"LINE\", expected 0/ENDSEC, line 5)",
         "Error: UnexpectedCodePair(0/\"LINE\", expected 0/ENDSEC, line 5)"},
        {"a pair cut in two", entities + "20\n", "Error: UnexpectedEndOfInput",
         "Error: UnexpectedEndOfInput"},
        {"a SECTION without a name in the header",
         "0\nSECTION\n2\nHEADER\n0\nSECTION\n9\n$X\n0\nENDSEC\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 5)",
         "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(outcome(load_drawing_from_bytes(c.text)), c.refused);
        EXPECT_EQ(outcome(load_drawing_from_bytes(c.text, LENIENT)), c.tolerated);
    }
}

// The summary string doesn't include header values, so the table above cannot show that they
// survive the repair. This test reads the variable itself.
TEST(TolerantReading, HeaderVariablesBeforeAMissingEndsecAreRead) {
    const std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nSECTION\n2\nENTITIES\n"
                             "0\nENDSEC\n0\nEOF\n";
    const auto result = load_drawing_from_bytes(text, LENIENT);
    // Stops here with the error text as the message; std::get on a failed load would throw
    // instead.
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result)) << outcome(result);
    EXPECT_EQ(std::get<DxfDrawing>(result).header.insunits, 4);
}

// EOF stands where ENDSEC should be, as in one of the text cases. Both loads get the same bytes,
// and again only the part of the warning before the offset is compared.
TEST(TolerantReading, BinaryFormMendedAlike) {
    const qm::test::Pairs cut = {
        {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1.0"}, {0, "EOF"}};
    const std::string binary = qm::test::binary_dxf(cut, qm::test::CodeWidth::Two);
    EXPECT_TRUE(outcome(load_drawing_from_bytes(binary)).starts_with("Error: UnexpectedCodePair"));
    const std::string tolerated = outcome(load_drawing_from_bytes(binary, LENIENT));
    EXPECT_TRUE(tolerated.starts_with("1 entities; ENDSEC missing: section \"ENTITIES\" ends at "
                                      "offset "))
        << tolerated;
}

// A variable's value has a code that many variables share, so the preceding 9 decides where it
// goes. $FILLMODE comes last with a 70 of its own: if the code alone counted, its 9 would
// overwrite the units or the point mode.
TEST(DrawingModel, HeaderVariables) {
    DxfDrawing drawing = load_dxf(text_dxf(
        {{0, "SECTION"},   {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1015"},  {9, "$INSUNITS"},
         {70, "4"},        {9, "$LTSCALE"}, {40, "2.5"},     {9, "$PDMODE"}, {70, "34"},
         {9, "$PDSIZE"},   {40, "-5"},      {9, "$EXTMIN"},  {10, "-1"},     {20, "-2"},
         {30, "0"},        {9, "$EXTMAX"},  {10, "30"},      {20, "40"},     {30, "0"},
         {9, "$FILLMODE"}, {70, "9"},       {0, "ENDSEC"},   {0, "EOF"}}));
    EXPECT_EQ(drawing.header.insunits, 4);
    EXPECT_EQ(drawing.header.ltscale, 2.5);
    EXPECT_EQ(drawing.header.pdmode, 34);
    EXPECT_EQ(drawing.header.pdsize, -5);
    // The corners are kept in two dimensions; the Z value in code 30 is dropped.
    EXPECT_EQ(drawing.header.extmin, (Point2{-1, -2}));
    EXPECT_EQ(drawing.header.extmax, (Point2{30, 40}));

    // Without a HEADER section the defaults remain. The line type scale is 1, not 0, because it is
    // a factor.
    DxfDrawing bare = load_dxf(entities_dxf({}));
    EXPECT_EQ(bare.header.insunits, 0);
    EXPECT_EQ(bare.header.ltscale, 1);
    EXPECT_EQ(bare.header.pdmode, 0);
}

// The block's LINE and CIRCLE must not appear among the drawing's entities, and the INSERT stays a
// reference instead of being expanded. The SECTION inside the block is followed by an 8 rather
// than a name in code 2, so it must pass as block content; taken for a real section start, it
// would break the walk before ENDBLK.
TEST(TextReader, BlockDefinitionsAreNeverDelivered) {
    std::string bytes = text_dxf({{0, "SECTION"},
                                  {2, "BLOCKS"},
                                  {0, "BLOCK"},
                                  {2, "BLK"},
                                  {0, "LINE"},
                                  {10, "1"},
                                  {0, "CIRCLE"},
                                  {40, "2"},
                                  {0, "SECTION"},
                                  {8, "0"},
                                  {0, "ENDBLK"},
                                  {0, "ENDSEC"},
                                  {0, "SECTION"},
                                  {2, "ENTITIES"},
                                  {0, "INSERT"},
                                  {2, "BLK"},
                                  {0, "ENDSEC"},
                                  {0, "EOF"}});
    EXPECT_EQ(types_of(load_dxf(bytes)), "INSERT");
}

// Only the POINT may come through: the DICTIONARY in OBJECTS also starts with code 0 but is no
// entity. The header stops partway through a point and the table has no entries, and neither may
// upset the sections that follow.
TEST(TextReader, SkippedSections) {
    std::string bytes = text_dxf(
        {{0, "SECTION"},    {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"},   {9, "$EXTMIN"},
         {10, "0"},         {0, "ENDSEC"}, {0, "SECTION"},  {2, "TABLES"},   {0, "TABLE"},
         {2, "LAYER"},      {0, "ENDTAB"}, {0, "ENDSEC"},   {0, "SECTION"},  {2, "OBJECTS"},
         {0, "DICTIONARY"}, {0, "ENDSEC"}, {0, "SECTION"},  {2, "ENTITIES"}, {0, "POINT"},
         {0, "ENDSEC"},     {0, "EOF"}});
    EXPECT_EQ(types_of(load_dxf(bytes)), "POINT");
}
