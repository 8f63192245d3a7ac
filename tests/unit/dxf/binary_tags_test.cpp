// The binary DXF tag source: the reference bytes, each value type's size, and its failures.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "dxf/binary_tags.h"
#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "tag_lines.h"
#include "test_support.h"

using namespace qm::test;
using namespace qm::dxf;
using namespace std::string_literals;

namespace {

// The tests build their files by putting group bytes after this prefix. It is 22 bytes long, so
// the first group of a file starts at offset 22.
const std::string SENTINEL(BINARY_SENTINEL);

} // namespace

TEST(BinaryTags, ReadsTheReferenceBytesInBothCodeWidths) {
    Pairs pairs = {{0, "LINE"}, {8, "0"}, {10, "1.5"}, {1071, "999999"}};
    // Codes 0, 8 and 10 fit in one byte. 1071 takes the escape FF and then two bytes, low byte
    // first: 2F 04 is 0x042F = 1071. Its value 999999 is 0x0F423F, stored as 3F 42 0F 00.
    std::string one = from_hex("00 4C 49 4E 45 00  08 30 00  0A 00 00 00 00 00 00 F8 3F"
                               "  FF 2F 04 3F 42 0F 00");
    // With two-byte codes 1071 needs no escape, so its group is one byte shorter here while each
    // of the others is one byte longer.
    std::string two = from_hex("00 00 4C 49 4E 45 00  08 00 30 00  0A 00 00 00 00 00 00 00 F8 3F"
                               "  2F 04 3F 42 0F 00");
    // The encoder is held to hand-written bytes before the reader is tried. Later tests build
    // their input with it, and a mistake shared by encoder and reader would otherwise go
    // unnoticed.
    EXPECT_EQ(binary_dxf(pairs, CodeWidth::One), SENTINEL + one);
    EXPECT_EQ(binary_dxf(pairs, CodeWidth::Two), SENTINEL + two);

    std::string narrow_file = SENTINEL + one, wide_file = SENTINEL + two;
    BinaryTagSource narrow(narrow_file);
    // The constructor gets nothing but the file, so the width has to come from the bytes: after
    // the sentinel this file has 00 4C and the wide one 00 00.
    EXPECT_FALSE(narrow.wide_codes);
    // The offset is that of the group's code, not of its value. Here 0/LINE takes 1 + 5 bytes, so
    // the next group is at 28; with two-byte codes it takes 7 and the next is at 29.
    EXPECT_EQ(tags_of(narrow, true),
              (std::vector<std::string>{"22: 0/LINE", "28: 8/0", "31: 10/1.5", "40: 1071/999999"}));
    BinaryTagSource wide(wide_file);
    EXPECT_TRUE(wide.wide_codes);
    EXPECT_EQ(tags_of(wide, true),
              (std::vector<std::string>{"22: 0/LINE", "29: 8/0", "33: 10/1.5", "43: 1071/999999"}));
}

// Each value type at its exact size: the group after it must be read from the right byte.
TEST(BinaryTags, EveryValueTypeHasItsSize) {
    struct Case {
        int code;
        const char* value_hex;
        // A null pointer means that the group is read but yields no tag.
        const char* expected;
    };
    const Case cases[] = {
        {1, "41 42 00", "1/AB"},
        {9, "00", "9/"},
        {102, "7B 41 00", "102/{A"},
        {1000, "78 79 00", "1000/xy"},
        {40, "00 00 00 00 00 00 F8 BF", "40/-1.5"},
        {1041, "00 00 00 00 00 00 00 40", "1041/2"},
        {70, "FF FF", "70/-1"},
        {62, "00 01", "62/256"},
        {280, "01 00", "280/1"}, // two bytes, not one
        {289, "FE FF", "289/-2"},
        {370, "D3 FF", "370/-45"},
        {1070, "07 00", "1070/7"},
        {90, "FE FF FF FF", "90/-2"},
        {420, "56 34 12 00", "420/1193046"},
        {450, "01 00 00 00", "450/1"},
        {1071, "40 42 0F 00", "1071/1000000"},
        {160, "FF FF FF FF FF FF FF FF", "160/-1"},
        {169, "00 00 00 00 01 00 00 00", "169/4294967296"},
        {290, "01", "290/1"},
        {299, "00", "299/0"},
        {310, "03 AA 00 CC", "310/AA00CC"},
        {1004, "00", "1004/"},
        {999, "68 69 00", nullptr}, // a comment: dropped
    };
    for (CodeWidth width : {CodeWidth::One, CodeWidth::Two}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (width == CodeWidth::One ? " one" : " two"));
            // The tested group stands between 0/A and 0/Z. A value read one byte too short or too
            // long would shift the next code, and 0/Z would not come out. The leading group has
            // code 0 because a file that starts with another code is refused.
            std::string bytes = binary_dxf({{0, "A"}}, width) + binary_code(c.code, width) +
                                from_hex(c.value_hex) + binary_code(0, width) +
                                binary_value(0, "Z");
            BinaryTagSource source(bytes);
            std::vector<std::string> expected = {"0/A"};
            // For the dropped comment the list is just 0/A and 0/Z, which still proves that its
            // string was consumed up to the NUL.
            if (c.expected != nullptr) expected.push_back(c.expected);
            expected.push_back("0/Z");
            EXPECT_EQ(tags_of(source), expected);
        }
    }
}

TEST(BinaryTags, Failures) {
    // Offsets: the sentinel is 22 bytes; 0/SECTION, 2/ENTITIES and 0/LINE take 9, 10, 6
    // bytes with one-byte codes (the LINE's first group at 47) and 10, 11, 7 with two-byte
    // codes (at 50).
    const Pairs start = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}};
    // Both prefixes stop after 0/LINE, with no ENDSEC or EOF, so whatever a case appends is read
    // as the LINE's first group.
    std::string one = binary_dxf(start, CodeWidth::One);
    std::string two = binary_dxf(start, CodeWidth::Two);
    // These are complete eight-byte values, so a case that uses them fails on the number and not
    // on the length.
    const std::string NAN_BYTES = double_bytes(std::numeric_limits<double>::quiet_NaN());
    const std::string INF_BYTES = double_bytes(std::numeric_limits<double>::infinity());
    struct Case {
        const char* name;
        // A std::string, since many cases hold zero bytes that would end a C string early.
        std::string bytes;
        const char* expected;
    };
    // An undefined code is reported at the code's own offset (47 or 50), a bad number at its
    // value: 47 + 1 = 48 or 50 + 2 = 52. A string with no bytes left is an end of input, but one
    // that has bytes and no NUL is malformed. Some literals are split after a hex escape because a
    // following letter such as E or a would be taken as another hex digit.
    const Case cases[] = {
        {"sentinel only", SENTINEL, "UnexpectedEndOfInput"},
        {"sentinel cut short", SENTINEL.substr(0, 20), "InvalidBinaryFile"},
        {"sentinel with LF for CR LF", "AutoCAD Binary DXF\n\x1A" + std::string(1, '\0') + "x",
         "InvalidBinaryFile"},
        {"first group not code 0",
         SENTINEL +
             "\x02"
             "ENTITIES" +
             '\0',
         "InvalidBinaryFile"},
        {"one byte of a two-byte code", two + '\x0A', "UnexpectedEndOfInput"},
        {"escape without its code", one + "\xFF\x03", "UnexpectedEndOfInput"},
        {"double cut short", one + "\x0A\x01\x02\x03", "UnexpectedEndOfInput"},
        {"int16 cut short", two + binary_code(62, CodeWidth::Two) + "\x01", "UnexpectedEndOfInput"},
        {"int32 cut short", two + binary_code(90, CodeWidth::Two) + "\x01\x02\x03",
         "UnexpectedEndOfInput"},
        {"int64 cut short", two + binary_code(160, CodeWidth::Two) + "\x01\x02\x03\x04",
         "UnexpectedEndOfInput"},
        {"boolean missing", one + "\xFF\x22\x01", "UnexpectedEndOfInput"},
        {"string value missing", one + "\x08", "UnexpectedEndOfInput"},
        {"string without its NUL",
         one + "\x08"
               "LAYER",
         "MalformedString"},
        {"chunk length missing", two + binary_code(310, CodeWidth::Two), "UnexpectedEndOfInput"},
        {"chunk past the end",
         two + binary_code(310, CodeWidth::Two) +
             "\xC8"
             "abc",
         "UnexpectedEndOfInput"},
        {"undefined one-byte code", one + "\xC8", "UnexpectedGroupCode(200, offset 47)"},
        {"undefined escaped code", one + "\xFF\x30\x04", "UnexpectedGroupCode(1072, offset 47)"},
        {"undefined two-byte code", two + binary_code(999 - 17, CodeWidth::Two),
         "UnexpectedGroupCode(982, offset 50)"},
        {"negative code", two + "\xFF\xFF", "UnexpectedGroupCode(-1, offset 50)"},
        {"NaN double", one + "\x0A" + NAN_BYTES, "ParseFloatError(invalid number nan, offset 48)"},
        {"infinite double", two + binary_code(40, CodeWidth::Two) + INF_BYTES,
         "ParseFloatError(invalid number inf, offset 52)"},
        {"negative infinity", two + binary_code(1010, CodeWidth::Two) + "\0\0\0\0\0\0\xF0\xFF"s,
         "ParseFloatError(invalid number -inf, offset 52)"},
        {"ends inside a section", one + "\x0A" + double_bytes(1), "UnexpectedEndOfInput"},
        {"unexpected pair, with its offset",
         binary_dxf({{0, "SECTION"}, {2, "ENTITIES"}, {8, "0"}}, CodeWidth::Two),
         "UnexpectedCodePair(8/\"0\", expected 0/entity-type or 0/ENDSEC, offset 43)"},
    };
    for (const Case& c : cases) EXPECT_EQ(load_failure(c.bytes), c.expected) << c.name;
}
