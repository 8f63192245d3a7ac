// The DXB tag source: each record's tags, the drawing it gives, and its failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "drawing_forms.h"
#include "dxf/dxb.h"
#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "tag_lines.h"
#include "test_support.h"

using namespace qm::test;
using namespace qm::dxf;
using namespace std::string_literals;

namespace {

// This header is 19 bytes long, so the first record of a file starts at offset 19.
const std::string DXB_HEADER(DXB_SENTINEL);

// The tags of a DXB file, one line per record (the tags that share its offset), with or
// without the offsets; the section's own tags are left out when `bare`.
std::vector<std::string> records_of(const std::string& bytes, bool offsets, bool bare = false) {
    // The source is driven directly, without the reader behind it, so the tests see the raw tags
    // before any entity is made from them.
    DxbTagSource source(bytes);
    std::vector<std::string> out;
    Tag tag;
    // The largest 64-bit value stands for "no offset yet", so the first tag starts a new line
    // whatever its offset is.
    std::uint64_t last = ~std::uint64_t{0};
    while (source.next(tag)) {
        std::string text = tag_text(tag);
        // The section's tags are recognised by their text, not by their offset. They are skipped
        // before `last` is updated, so they have no effect on how the remaining tags are grouped.
        if (bare &&
            (text == "0/SECTION" || text == "2/ENTITIES" || text == "0/ENDSEC" || text == "0/EOF"))
            continue;
        // A changed offset starts a new line. For example, the tags 0/ENDSEC and 0/EOF both carry
        // the offset of the end record and so share one line.
        if (tag.position.value != last || out.empty())
            out.push_back(offsets ? std::to_string(tag.position.value) + ":" : "");
        else
            out.back() += ' ';
        // A line that has just been started with offsets ends in ':' and still needs its space; a
        // continued line already got one above. `offsets` is tested first because a new line
        // without offsets is an empty string, on which back() must not be called.
        out.back() += (offsets && out.back().back() == ':' ? " " : "") + text;
        last = tag.position.value;
    }
    // A failure also ends the loop, so it is added as a last line. A list of expected records then
    // cannot match a file that broke off part of the way.
    if (source.error) out.push_back(describe(*source.error));
    return out;
}

} // namespace

TEST(Dxb, DecodesTheWorkedExampleRecordByRecord) {
    // Numbers start as 16-bit integers: 64 00 32 00 is 100, 50. The arc's angles are 32-bit counts
    // of millionths of a degree, so 80 4A 5D 05 = 90000000 is 90 degrees. After the record 87 01
    // 00 the coordinates are eight-byte doubles, which makes the circle 1 + 24 = 25 bytes long,
    // from 66 to 91.
    std::string bytes = from_hex(
        "41 75 74 6F 43 41 44 20 44 58 42 20 31 2E 30 0D 0A 1A 00"
        "81 30 00  88 01 00  01 00 00 00 00 64 00 32 00  82 64 00 00 00"
        "80 00 00 00 00 00 00 E0 3F  08 0A 00 0A 00 05 00 00 00 00 00 80 4A 5D 05"
        "87 01 00  03 00 00 00 00 00 00 25 40 00 00 00 00 00 00 34 40 00 00 00 00 00 00 14 40"
        "13 01 00  14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
        "85 00 00 00 00 00 00 F0 3F  14 00 00 00 00 00 00 24 40 00 00 00 00 00 00 00 00"
        "11 00");
    // A slip in the hand-written bytes is caught here, before it shows up as a puzzling shift in
    // the offsets below.
    ASSERT_EQ(bytes.size(), 139u);
    // The encoder must reproduce the hand-written file, which lets the later tests describe their
    // input as records instead of bytes.
    EXPECT_EQ(bytes, dxb_file({{dxb::LAYER, {}, "0"},
                               {dxb::COLOUR, {1}},
                               {dxb::LINE, {0, 0, 100, 50}},
                               {dxb::LINE_EXTENSION, {100, 0}},
                               {dxb::SCALE, {0.5}},
                               {dxb::ARC, {10, 10, 5, 0, 90}},
                               {dxb::NUMBER_MODE, {1}},
                               {dxb::CIRCLE, {10.5, 20, 5}},
                               {dxb::POLYLINE, {1}},
                               {dxb::VERTEX, {0, 0}},
                               {dxb::BULGE, {1}},
                               {dxb::VERTEX, {10, 0}},
                               {dxb::SEQEND}}));
    // Layer, colour, scale and number mode give no line of their own but change the lines after
    // them. The scale of 0.5 turns the arc's centre 10,10 into 5,5 and its radius 5 into 2.5, yet
    // leaves the angles alone. The circle comes after the switch to doubles and keeps 10.5, 20 and
    // 5. The line extension at 34 starts at 100,50, where the line at 25 ended.
    EXPECT_EQ(records_of(bytes, true), (std::vector<std::string>{
                                           "19: 0/SECTION 2/ENTITIES",
                                           "25: 0/LINE 8/0 62/1 10/0 20/0 11/100 21/50",
                                           "34: 0/LINE 8/0 62/1 10/100 20/50 11/100 21/0",
                                           "48: 0/ARC 8/0 62/1 10/5 20/5 40/2.5 50/0 51/90",
                                           "66: 0/CIRCLE 8/0 62/1 10/10.5 20/20 40/5",
                                           "91: 0/POLYLINE 8/0 62/1 66/1 70/1",
                                           "94: 0/VERTEX 8/0 62/1 10/0 20/0",
                                           "111: 42/1",
                                           "120: 0/VERTEX 8/0 62/1 10/10 20/0",
                                           "137: 0/SEQEND 8/0 62/1",
                                           "138: 0/ENDSEC 0/EOF",
                                       }));
}

TEST(Dxb, EachRecordGivesItsTags) {
    using namespace dxb;
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        // dxb_file turns these into a whole file, header and end record included.
        std::vector<DxbItem> items;
        Lines expected;
    };
    // State carries over between records: an extension starts from the end point, or the last two
    // corners, of the shape before it, and a segment width is repeated on later vertices. A width
    // or bulge record gives tags at its own offset, so it stands on its own line, while a repeated
    // width shares its vertex's line. With no layer or colour record there is no 8 or 62 tag.
    // Colour 256 is passed on, but 300 gives no 62 at all.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"point", {{POINT, {3, -4}}}, {"0/POINT 10/3 20/-4"}},
        {"circle, scaled radius too",
         {{SCALE, {0.25}}, {CIRCLE, {4, 8, 2}}},
         {"0/CIRCLE 10/1 20/2 40/0.5"}},
        {"no scale in float mode",
         {{SCALE, {2}}, {NUMBER_MODE, {1}}, {CIRCLE, {4.5, 8, 2}}},
         {"0/CIRCLE 10/4.5 20/8 40/2"}},
        {"back to integer mode",
         {{NUMBER_MODE, {1}}, {POINT, {1.5, 2.5}}, {NUMBER_MODE, {0}}, {POINT, {-32768, 32767}}},
         {"0/POINT 10/1.5 20/2.5", "0/POINT 10/-32768 20/32767"}},
        {"arc, millionths of a degree",
         {{ARC, {0, 0, 10, 30.5, -45}}},
         {"0/ARC 10/0 20/0 40/10 50/30.5 51/-45"}},
        {"arc, float mode",
         {{NUMBER_MODE, {7}}, {ARC, {1, 2, 3, 0.25, 359.75}}},
         {"0/ARC 10/1 20/2 40/3 50/0.25 51/359.75"}},
        {"line extension before any line starts at the origin",
         {{LINE_EXTENSION, {5, 6}}},
         {"0/LINE 10/0 20/0 11/5 21/6"}},
        {"3-D line, its extension, then a 2-D extension",
         {{LINE_3D, {1, 2, 3, 4, 5, 6}},
          {LINE_3D_EXTENSION, {7, 8, 9}},
          {LINE_EXTENSION, {10, 11}}},
         {"0/LINE 10/1 20/2 30/3 11/4 21/5 31/6", "0/LINE 10/4 20/5 30/6 11/7 21/8 31/9",
          "0/LINE 10/7 20/8 11/10 21/11"}},
        {"trace and trace extension",
         {{TRACE, {0, 0, 0, 1, 2, 0, 2, 1}}, {TRACE_EXTENSION, {4, 0, 4, 1}}},
         {"0/TRACE 10/0 20/0 11/0 21/1 12/2 22/0 13/2 23/1",
          "0/TRACE 10/2 20/0 11/2 21/1 12/4 22/0 13/4 23/1"}},
        {"solid",
         {{SOLID, {0, 0, 1, 0, 0, 1, 1, 1}}},
         {"0/SOLID 10/0 20/0 11/1 21/0 12/0 22/1 13/1 23/1"}},
        {"3-D face",
         {{FACE_3D, {0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1}}},
         {"0/3DFACE 10/0 20/0 30/0 11/1 21/0 31/0 12/1 22/1 32/1 13/0 23/1 33/1"}},
        {"polyline: default width, bulge, segment width kept by later vertices",
         {{POLYLINE, {0}},
          {WIDTH, {1, 1}},
          {VERTEX, {0, 0}},
          {BULGE, {-0.5}},
          {WIDTH, {2, 3}},
          {VERTEX, {10, 0}},
          {VERTEX, {10, 10}},
          {BULGE, {0.25}},
          {SEQEND}},
         {"0/POLYLINE 66/1 70/0", "40/1 41/1", "0/VERTEX 10/0 20/0", "42/-0.5", "40/2 41/3",
          "0/VERTEX 10/10 20/0 40/2 41/3", "0/VERTEX 10/10 20/10 40/2 41/3", "42/0.25",
          "0/SEQEND"}},
        {"any non-zero polyline flag means closed",
         {{POLYLINE, {5}}, {VERTEX, {1, 1}}, {SEQEND}},
         {"0/POLYLINE 66/1 70/1", "0/VERTEX 10/1 20/1", "0/SEQEND"}},
        {"bulge and width outside a polyline are ignored",
         {{WIDTH, {1, 1}}, {BULGE, {1}}, {POINT, {0, 0}}, {BULGE, {1}}},
         {"0/POINT 10/0 20/0"}},
        {"another record ends the polyline; a vertex after it is stray",
         {{POLYLINE, {0}}, {VERTEX, {1, 1}}, {POINT, {2, 2}}, {VERTEX, {3, 3}}, {BULGE, {1}}},
         {"0/POLYLINE 66/1 70/0", "0/VERTEX 10/1 20/1", "0/POINT 10/2 20/2", "0/VERTEX 10/3 20/3"}},
        {"block base gives nothing",
         {{BLOCK_BASE, {5, 5}}, {POINT, {1, 1}}},
         {"0/POINT 10/1 20/1"}},
        {"layer and colours",
         {{LAYER, {}, "walls"},
          {COLOUR, {0}},
          {POINT, {1, 1}},
          {COLOUR, {256}},
          {POINT, {2, 2}},
          {COLOUR, {300}},
          {POINT, {3, 3}},
          {COLOUR, {7}},
          {LAYER, {}, ""},
          {POINT, {4, 4}}},
         {"0/POINT 8/walls 62/0 10/1 20/1", "0/POINT 8/walls 62/256 10/2 20/2",
          "0/POINT 8/walls 10/3 20/3", "0/POINT 8/ 62/7 10/4 20/4"}},
    };
    // The section's tags and the offsets are left out, so each case lists just what its records
    // give. "nothing" therefore expects an empty list.
    for (const Case& c : cases)
        EXPECT_EQ(records_of(dxb_file(c.items), false, true), c.expected) << c.name;

    // Anything after the end record is ignored.
    EXPECT_EQ(records_of(dxb_file({{POINT, {1, 1}}}) + "\x2A\x01", false, true),
              Lines{"0/POINT 10/1 20/1"});
}

TEST(Dxb, GivesTheSameEntitiesAsItsTextTwin) {
    // Both forms are compared with this one list and not with each other, so a mistake common to
    // the two is still found. POINT, TRACE and 3DFACE appear without numbers, so for them the list
    // checks presence and order; their coordinates are covered by the tag cases above.
    std::vector<std::string> expected = {
        "LINE [] 0 0 100 50 0",
        "LINE [] 100 50 100 0 0",
        "LINE [] 1 2 4 5 0",
        "POINT []",
        "CIRCLE [] 5 10 2 0",
        "ARC [] 1 1 3 0 90 0",
        "TRACE []",
        "SOLID [] (0,0) (1,0) (0,1) (1,1) 0",
        "3DFACE []",
        "POLYLINE [] (0.25,0) (10,0) (10,10) 0",
        "LINE [] 1.5 2.5 3.5 4.5 0",
    };
    // The text form is loaded first: if it fails too, the trouble is not limited to the DXB
    // source.
    EXPECT_EQ(load_entities(text_dxf(DXB_TWIN)), expected);
    EXPECT_EQ(load_entities(dxb_file(DXB_DRAWING)), expected);
}

TEST(Dxb, Failures) {
    const std::string NAN_BYTES = double_bytes(std::numeric_limits<double>::quiet_NaN());
    const std::string INF_BYTES = double_bytes(std::numeric_limits<double>::infinity());
    // These three bytes put the next record's type at 22 and its first value at 23, the offset
    // expected for a NaN there. An infinite radius after two good doubles is at 23 + 16 = 39.
    const std::string FLOAT_MODE = dxb_records({{dxb::NUMBER_MODE, {1}}}); // offsets 19-21
    struct Case {
        const char* name;
        // A std::string, because the record bytes contain zeros. Literals with zeros inside carry
        // the s suffix for the same reason.
        std::string bytes;
        const char* expected;
    };
    // An unknown record type is reported at its own offset, a bad number at the offset of the
    // value. The bulge is refused for its NaN even though it stands outside a polyline, where a
    // bulge gives no tags. In the overflow case both inputs are finite: the scale record fills 19
    // to 27, the LINE's type is at 28 and its third number, 1000, at 33, where 1000 * 1e308
    // becomes infinite.
    const Case cases[] = {
        {"header only", DXB_HEADER, "UnexpectedEndOfInput"},
        {"no end record", DXB_HEADER + dxb_records({{dxb::POINT, {1, 1}}}), "UnexpectedEndOfInput"},
        {"header with LF for CR LF", "AutoCAD DXB 1.0\n\x1A"s + '\0' + '\0', "InvalidBinaryFile"},
        {"unknown record type", DXB_HEADER + "\x2A" + '\0', "UnexpectedByte(0x2a, offset 19)"},
        {"unknown type after a line",
         DXB_HEADER + dxb_records({{dxb::LINE, {0, 0, 1, 1}}}) + "\x8A",
         "UnexpectedByte(0x8a, offset 28)"},
        {"line cut short", DXB_HEADER + "\x01\x00\x00\x00"s, "UnexpectedEndOfInput"},
        {"float circle cut short", DXB_HEADER + FLOAT_MODE + "\x03" + double_bytes(1) + "\x00\x00"s,
         "UnexpectedEndOfInput"},
        {"arc angle cut short", DXB_HEADER + "\x08" + std::string(6, '\0') + "\x01\x02\x03",
         "UnexpectedEndOfInput"},
        {"scale factor cut short", DXB_HEADER + "\x80\x00\x00"s, "UnexpectedEndOfInput"},
        {"mode cut short", DXB_HEADER + "\x87\x01", "UnexpectedEndOfInput"},
        {"layer name missing", DXB_HEADER + "\x81", "UnexpectedEndOfInput"},
        {"layer name without its NUL", DXB_HEADER + "\x81walls", "MalformedString"},
        {"NaN coordinate", DXB_HEADER + FLOAT_MODE + "\x03" + NAN_BYTES,
         "ParseFloatError(invalid number nan, offset 23)"},
        {"infinite radius",
         DXB_HEADER + FLOAT_MODE + "\x03" + double_bytes(1) + double_bytes(2) + INF_BYTES,
         "ParseFloatError(invalid number inf, offset 39)"},
        {"NaN bulge", DXB_HEADER + FLOAT_MODE + "\x85" + NAN_BYTES,
         "ParseFloatError(invalid number nan, offset 23)"},
        {"infinite scale factor", DXB_HEADER + "\x80" + INF_BYTES,
         "ParseFloatError(invalid number inf, offset 20)"},
        {"scale factor that overflows a coordinate",
         DXB_HEADER + dxb_records({{dxb::SCALE, {1e308}}, {dxb::LINE, {0, 0, 1000, 0}}}) + '\0',
         "ParseFloatError(invalid number inf, offset 33)"},
    };
    // load_failure takes the whole path through the reader, so these are the errors that a caller
    // of the reader gets.
    for (const Case& c : cases) EXPECT_EQ(load_failure(c.bytes), c.expected) << c.name;
}
