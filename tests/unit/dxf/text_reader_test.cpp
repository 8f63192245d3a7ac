// The text form of the reader: tag source, section walk and entity assembly, through
// load_drawing_from_bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "dxf/reader.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::dxf;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::Pairs;
using qm::test::text_dxf;

namespace {

// Composes DXF text from pairs or raw lines, loads it and compares the outcome with a short
// expected value. The entity helpers build lists of groups, which entities_dxf turns into the
// bytes of a drawing; tests of line ends, padding and faults write the bytes themselves. A loaded
// drawing is reduced to its entity types in order, joined by single spaces, so an empty drawing
// gives an empty string. A failed load is reduced to its error text. Most tests check the type
// string before they index an entity, since std::get and the index rely on it.
std::string types_of(const DxfDrawing& drawing) {
    std::string s;
    for (const DxfEntity& e : drawing.entities) {
        if (!s.empty()) s += ' ';
        // The types the reader does not read are named as the file names them.
        if (const auto* other = std::get_if<OtherFields>(&e.fields))
            s += other->name;
        else
            s += type_name(e.type());
    }
    return s;
}

// Goes to load_drawing_from_bytes directly because the error itself is wanted. Input that loads
// against expectation yields "loaded", which then shows up as a plain mismatch in the failing
// case.
std::string error_line(const std::string& bytes) {
    LoadResult result = load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<Error>(&result)) return "Error: " + describe(*error);
    return "loaded";
}

// The type pair has to come first, since a 0 group starts an entity and the groups after it belong
// to that entity. Order and duplicates are kept, which the tests of repeated groups depend on.
Pairs entity(const std::string& type, Pairs groups = {}) {
    Pairs p = {{0, type}};
    p.insert(p.end(), groups.begin(), groups.end());
    return p;
}

// Joins the parts without any separator: each entity's own 0 pair marks where it begins. An empty
// part adds nothing.
Pairs concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A count of 0 gives an empty list.
Pairs repeat(const Pairs& p, int n) {
    Pairs all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Pairs ATTRIB = entity("ATTRIB", {{8, "0"}, {1, "value"}, {2, "TAG"}});
const Pairs MTEXT = entity("MTEXT", {{1, "text"}});
const Pairs SEQEND = entity("SEQEND");
const Pairs VERTEX = entity("VERTEX", {{10, "1"}, {20, "2"}});
const Pairs LINE = entity("LINE", {{10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}});
// Group 66 with value 1 is what makes the reader take the following ATTRIBs into the INSERT. A
// bare entity("INSERT") lacks it, so the cases below can set the two behaviours side by side.
const Pairs INSERT_WITH_ATTRIBS = entity("INSERT", {{2, "BLK"}, {66, "1"}});

} // namespace

// Some entities are folded into the one before them and vanish from the list: VERTEX and SEQEND
// into a POLYLINE, ATTRIB and SEQEND into an INSERT with 66=1, and one MTEXT into an ATTRIB or
// ATTDEF. In POLYLINE, VERTEX, SEQEND, LINE, SEQEND the first SEQEND closes the polyline, while
// the second has nothing to close and is delivered as an entity of its own, giving "POLYLINE LINE
// SEQEND".
TEST(TextReader, FoldingRules) {
    struct Case {
        const char* what;
        Pairs entities;
        // The names expected after folding, in file order. An empty string means that the drawing
        // loads but delivers no entity.
        std::string types;
    };
    // Folding reaches only entities that follow without a gap, so a HATCH between a POLYLINE and a
    // VERTEX leaves that VERTEX standing alone. A missing SEQEND is no error: the next entity of
    // another type ends the run and is itself delivered. In the MESH case the value SOLID sits in
    // group 2, so it must not start an entity. A SECTION followed by another 0 group counts as an
    // entity here, whereas Failures has one followed by a section name, which is refused.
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
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the label
        // tells which one failed.
        EXPECT_EQ(types_of(load_dxf(entities_dxf(c.entities))), c.types) << c.what;
    }
}

// The POLYLINE has a 10 and 20 of its own, both 0. They must not be counted as a vertex: four are
// expected, and the first is 1, 2.
TEST(TextReader, PolylineCarriesItsVertices) {
    DxfDrawing drawing = load_dxf(entities_dxf(
        concat({entity("POLYLINE", {{66, "1"}, {10, "0"}, {20, "0"}, {39, "0.5"}}),
                entity("VERTEX", {{10, "1"}, {20, "2"}}), entity("VERTEX", {{10, "3"}, {20, "4"}}),
                entity("VERTEX", {{10, "5"}, {20, "6"}}), entity("VERTEX", {{10, "7"}, {20, "8"}}),
                SEQEND})));
    ASSERT_EQ(types_of(drawing), "POLYLINE");
    const auto& poly = std::get<PolylineFields>(drawing.entities[0].fields);
    ASSERT_EQ(poly.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Vertex i was written as 2i + 1, 2i + 2, so the last one, i = 3, must be 7, 8. A lost,
        // repeated or reordered vertex breaks the sequence.
        EXPECT_EQ(poly.vertices[i].x, 2.0 * static_cast<double>(i) + 1);
        EXPECT_EQ(poly.vertices[i].y, 2.0 * static_cast<double>(i) + 2);
    }
    // The thickness comes from group 39 of the POLYLINE itself and must survive the reading of the
    // vertices after it.
    EXPECT_EQ(poly.thickness, 0.5);
}

// The LINE and CIRCLE inside the block must not appear; only the INSERT that refers to the block
// does. The 0/SECTION between BLOCK and ENDBLK is followed by group 8, not by a section name, and
// has to be passed over as block content. Taken for a new section, it would make the load fail.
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

TEST(TextReader, FieldsLastValueWins) {
    // The fields are copied, not bound by reference, because the drawing is a temporary that is
    // gone at the end of this statement.
    const LineFields line = std::get<LineFields>(
        load_dxf(entities_dxf(entity("LINE", {{10, "1"}, {10, "2"}, {21, "5"}, {21, "-6"}})))
            .entities[0]
            .fields);
    EXPECT_EQ(line.x1, 2.0);
    EXPECT_EQ(line.y2, -6.0);
    EXPECT_EQ(line.y1, 0.0); // absent: the default
}

// Integers spelled unsigned carry the same bits as in binary DXF.
TEST(TextReader, UnsignedSpellingsWrapLikeBinaryValues) {
    // As 16 bits, 65535 is 0xFFFF, which is -1 when signed; as 32 bits, 4294967295 is 0xFFFFFFFF,
    // again -1. The wrap has a limit: Failures expects 70000 to be refused in a 16-bit group
    // because it does not fit in either reading.
    DxfDrawing drawing = load_dxf(entities_dxf(
        concat({entity("SPLINE", {{71, "65535"}}), entity("TEXT", {{420, "4294967295"}})})));
    EXPECT_EQ(std::get<SplineFields>(drawing.entities[0].fields).degree, -1);
    EXPECT_EQ(std::get<TextFields>(drawing.entities[1].fields).true_color, -1);
}

TEST(TextReader, ApplicationGroupsAndEmbeddedObjectsAreNotFields) {
    // A 102 value that starts with a brace opens an application group, and one that ends with a
    // brace closes it, whether "}" or "MYAPP}". The 99s between them are dropped, while the 10 and
    // 20 after the close count again. Group 101 has no closing mark: what follows is skipped up to
    // the next 0 group, so 98 does not replace x1 and 97 never reaches x2.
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
    // Still the default, since the only group 11 of this entity lies in the embedded object.
    EXPECT_EQ(line.x2, 0.0);
    // Group 5 stands ahead of the first application group. The 330 inside that group is not taken
    // for the handle.
    EXPECT_EQ(drawing.entities[0].handle, "1F");
    // The next entity starts afresh.
    const auto& line3d = std::get<LineFields>(drawing.entities[1].fields);
    EXPECT_EQ(line3d.x1, 4.0);
    EXPECT_EQ(line3d.x2, 5.0);
    EXPECT_EQ(line3d.y2, 6.0);
    EXPECT_EQ(line3d.thickness, 0.25);
}

// Different spellings of the same small drawing must all load as one LINE, and x1 shows whether
// the group 10 value was read correctly.
TEST(TextReader, TagSourceRules) {
    struct Case {
        const char* what;
        std::string bytes;
        double x1;
    };
    // Stops right after the entity type, so a case can append its own spelling of the group 10
    // line and of the ending. Cases that change every line, such as CR LF, spell out the whole
    // drawing instead.
    const std::string body = "0\nSECTION\n2\nENTITIES\n0\nLINE\n";
    // Blanks around codes and numbers are dropped, so "  -1.5e1 " gives -15. A 999 comment may
    // stand before the first section or between an entity's groups without ending the entity.
    // Reading stops at 0/EOF, which is why the line after it may be malformed, and a file that
    // ends after ENDSEC loads as well. A value too small for a double, such as 1e-400, becomes 0,
    // while one too large is an error in Failures.
    const Case cases[] = {
        {"LF", body + "10\n1.5\n0\nENDSEC\n0\nEOF\n", 1.5},
        {"CR LF",
         "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n10\r\n1.5\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n",
         1.5},
        {"byte-order mark", "\xEF\xBB\xBF" + body + "10\n1.5\n0\nENDSEC\n0\nEOF\n", 1.5},
        {"spaces around codes and numbers", body + "  10  \n  -1.5e1 \n  0\nENDSEC\n0\nEOF\n", -15},
        {"tab and plus sign", body + "\t10\n\t+2\n0\nENDSEC\n0\nEOF\n", 2},
        {"comments", "999\nfirst\n" + body + "999\nnote\n10\n3\n0\nENDSEC\n0\nEOF\n", 3},
        {"no line end at the end", body + "10\n4\n0\nENDSEC\n0\nEOF", 4},
        {"no EOF", body + "10\n5\n0\nENDSEC\n", 5},
        {"trash after EOF", body + "10\n6\n0\nENDSEC\n0\nEOF\nnot a tag\n", 6},
        {"codes right-aligned in three columns",
         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.5\n  0\nENDSEC\n  0\nEOF\n", 1.5},
        {"codes with leading zeros",
         "000\nSECTION\n002\nENTITIES\n000\nLINE\n010\n2.5\n0000\nENDSEC\n00\nEOF\n", 2.5},
        {"tiny values read as zero or subnormal", body + "10\n1e-400\n0\nENDSEC\n0\nEOF\n", 0},
    };
    for (const Case& c : cases) {
        DxfDrawing drawing = load_dxf(c.bytes);
        // Guards the index and the std::get below. Being an ASSERT, it also ends the whole test at
        // the first case that fails it.
        ASSERT_EQ(types_of(drawing), "LINE") << c.what;
        EXPECT_EQ(std::get<LineFields>(drawing.entities[0].fields).x1, c.x1) << c.what;
    }
}

TEST(TextReader, NumberLinesReadTheSameWithOrWithoutPadding) {
    // A bare number line takes the one-pass path; a leading space sends the same text through
    // the general one. Both must give the same bits as strtod.
    const std::string body = "0\nSECTION\n2\nENTITIES\n0\nLINE\n";
    const std::string zeros(330, '0');
    // Chosen for signs, missing digits around the point, exponents and digits beyond what a double
    // holds. 9007199254740993 is 2^53 + 1, which has no double of its own and rounds to
    // 9007199254740992. 18446744073709551617 is 2^64 + 1, so its digits do not fit a 64-bit
    // integer.
    const char* plain[] = {"0",
                           "-0",
                           "-0.0",
                           "42",
                           "-299.7538",
                           "0.1",
                           "123.4567890123456",
                           "-987.65432109876543",
                           "9007199254740993",
                           "18446744073709551617",
                           "0.30000000000000004441",
                           "1.00000000000000000000000001",
                           "1.",
                           ".5",
                           "1e5"};
    std::vector<std::string> texts(std::begin(plain), std::end(plain));
    // The digit 1 stands in the 331st decimal place, below the smallest subnormal double, so
    // strtod gives 0 here.
    texts.push_back("0." + zeros + "1");
    // About 1e300, still within the range of a double although the integer part has 301 digits.
    texts.push_back("1" + std::string(300, '0') + ".5");
    for (const std::string& text : texts) {
        // Both line ends are tried because the CR must not be taken for part of the number.
        for (const char* end : {"\n", "\r\n"}) {
            double expected = std::strtod(text.c_str(), nullptr);
            for (const char* pad : {"", " "}) {
                std::string bytes = body + "10\n" + pad + text + end + "0\nENDSEC\n0\nEOF\n";
                DxfDrawing drawing = load_dxf(bytes);
                ASSERT_EQ(types_of(drawing), "LINE") << text;
                double x1 = std::get<LineFields>(drawing.entities[0].fields).x1;
                // Bits are compared because == holds -0.0 and 0.0 equal, so a sign lost from "-0"
                // would go unnoticed.
                EXPECT_EQ(std::memcmp(&x1, &expected, sizeof x1), 0)
                    << text << " padded '" << pad << "' read as " << x1;
            }
        }
    }
}

TEST(TextReader, StringValuesKeepAllButTheLineEnd) {
    // The text value has two blanks in front, two between the words and one behind, followed by CR
    // CR LF. The blanks must all survive, unlike those around a number, while both CRs go with the
    // LF.
    std::string bytes = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nTEXT\r\n1\r\n  two  words \r\r\n"
                        "7\r\n Style\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    DxfDrawing drawing = load_dxf(bytes);
    ASSERT_EQ(types_of(drawing), "TEXT");
    const auto& text = std::get<TextFields>(drawing.entities[0].fields);
    EXPECT_EQ(text.value, "  two  words "); // CR CR LF is one line end
    // The leading blank stays part of the style name, so this is not the same string as "Style".
    EXPECT_EQ(text.style, " Style");
}

// HEADER, TABLES and OBJECTS are read through to their ENDSEC and deliver nothing, not even the
// DICTIONARY, which is opened by a 0 group just as an entity is. The ENTITIES section comes last,
// so its POINT is found only if each section before it was left at the right place.
TEST(TextReader, SkippedSections) {
    std::string bytes = text_dxf(
        {{0, "SECTION"},    {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"},   {9, "$EXTMIN"},
         {10, "0"},         {0, "ENDSEC"}, {0, "SECTION"},  {2, "TABLES"},   {0, "TABLE"},
         {2, "LAYER"},      {0, "ENDTAB"}, {0, "ENDSEC"},   {0, "SECTION"},  {2, "OBJECTS"},
         {0, "DICTIONARY"}, {0, "ENDSEC"}, {0, "SECTION"},  {2, "ENTITIES"}, {0, "POINT"},
         {0, "ENDSEC"},     {0, "EOF"}});
    EXPECT_EQ(types_of(load_dxf(bytes)), "POINT");
}

TEST(TextReader, Failures) {
    struct Case {
        const char* fault;
        std::string bytes;
        // The complete expected text as error_line returns it, not a line number.
        std::string line;
    };
    const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nLINE\n"; // lines 1 to 6
    const Case cases[] = {
        {"float", entities + "10\n1,5\n", "Error: ParseFloatError(invalid number \"1,5\", line 8)"},
        {"float nan", entities + "10\nnan\n",
         "Error: ParseFloatError(invalid number \"nan\", line 8)"},
        {"float inf", entities + "20\n-inf\n",
         "Error: ParseFloatError(invalid number \"-inf\", line 8)"},
        {"float infinity", entities + "20\nInfinity\n",
         "Error: ParseFloatError(invalid number \"Infinity\", line 8)"},
        {"float overflow", entities + "10\n1e400\n",
         "Error: ParseFloatError(invalid number \"1e400\", line 8)"},
        {"float hex", entities + "10\n0x1p3\n",
         "Error: ParseFloatError(invalid number \"0x1p3\", line 8)"},
        {"float empty", entities + "10\n\n", "Error: ParseFloatError(invalid number \"\", line 8)"},
        {"float CR LF", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n10\r\n1.5x\r\n",
         "Error: ParseFloatError(invalid number \"1.5x\", line 8)"},
        {"integer", entities + "62\nred\n",
         "Error: ParseIntError(invalid integer \"red\", line 8)"},
        {"integer fraction", entities + "62\n1.5\n",
         "Error: ParseIntError(invalid integer \"1.5\", line 8)"},
        {"integer beyond 16 bits", entities + "62\n70000\n",
         "Error: ParseIntError(invalid integer \"70000\", line 8)"},
        {"group code", entities + "1O\n5\n",
         "Error: ParseIntError(invalid group code \"1O\", line 7)"},
        {"three-column code with a gap", entities + "1 0\n5\n",
         "Error: ParseIntError(invalid group code \"1 0\", line 7)"},
        {"three-column signed code", entities + "-10\n5\n",
         "Error: UnexpectedGroupCode(-10, line 7)"},
        {"empty group code", entities + "\n5\n",
         "Error: ParseIntError(invalid group code \"\", line 7)"},
        {"no section", "0\nLINE\n",
         "Error: UnexpectedCodePair(0/\"LINE\", expected 0/SECTION or 0/EOF, line 1)"},
        {"group outside a section", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n8\n0\n",
         "Error: UnexpectedCodePair(8/\"0\", expected 0/SECTION or 0/EOF, line 7)"},
        {"no section name", "0\nSECTION\n0\nENTITIES\n",
         "Error: UnexpectedCodePair(0/\"ENTITIES\", expected 2/<section-name>, line 3)"},
        {"number for section name", "0\nSECTION\n10\n2.5\n",
         "Error: UnexpectedCodePair(10/2.5, expected 2/<section-name>, line 3)"},
        {"entity in header", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nLINE\n",
         "Error: UnexpectedCodePair(0/\"LINE\", expected 0/ENDSEC, line 9)"},
        {"skipped section without ENDSEC", "0\nSECTION\n2\nTABLES\n0\nSECTION\n2\nENTITIES\n",
         "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 5)"},
        {"EOF in a skipped section", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"EOF\", expected 0/ENDSEC, line 7)"},
        {"group before the first entity", "0\nSECTION\n2\nENTITIES\n8\n0\n",
         "Error: UnexpectedCodePair(8/\"0\", expected 0/entity-type or 0/ENDSEC, line 5)"},
        {"EOF in ENTITIES", entities + "0\nEOF\n",
         "Error: UnexpectedCodePair(0/\"EOF\", expected 0/entity-type or 0/ENDSEC, line 7)"},
        {"ENTITIES without ENDSEC", entities + "0\nSECTION\n2\nOBJECTS\n",
         "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/entity-type or 0/ENDSEC, line 7)"},
        {"end inside a section", entities + "10\n1\n", "Error: UnexpectedEndOfInput"},
        {"end inside a skipped section", "0\nSECTION\n2\nHEADER\n", "Error: UnexpectedEndOfInput"},
        {"end after SECTION", "0\nSECTION\n", "Error: UnexpectedEndOfInput"},
        {"end between code and value", entities + "10\n", "Error: UnexpectedEndOfInput"},
        {"empty file", "", "Error: UnexpectedEndOfInput(the file is empty)"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "Error: UnexpectedEndOfInput"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_line(c.bytes), c.line) << c.fault;
}
