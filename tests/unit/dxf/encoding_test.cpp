// String decoding: code pages before release 2007, UTF-8 after, escapes, UTF-16 files.
#include <gtest/gtest.h>

#include "dxf/encoding.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::test;
using qm::dxf::DxfDrawing;
using qm::dxf::TextFields;

namespace {

// A drawing with a header naming these (empty: absent) and one TEXT of this value and style.
std::string text_drawing(const std::string& acadver, const std::string& codepage,
                         const std::string& value, const std::string& style = "STANDARD") {
    // Both header variables are optional, and leaving one out lets a test reach the fallback rules
    // for the encoding. The strings are put in as raw bytes, so a caller can pass text that is not
    // valid UTF-8.
    Pairs pairs = {{0, "SECTION"}, {2, "HEADER"}};
    if (!acadver.empty()) pairs.insert(pairs.end(), {{9, "$ACADVER"}, {1, acadver}});
    if (!codepage.empty()) pairs.insert(pairs.end(), {{9, "$DWGCODEPAGE"}, {3, codepage}});
    pairs.insert(pairs.end(), {{0, "ENDSEC"},
                               {0, "SECTION"},
                               {2, "ENTITIES"},
                               {0, "TEXT"},
                               {10, "1"},
                               {20, "2"},
                               {40, "2.5"},
                               {1, value},
                               {7, style},
                               {0, "ENDSEC"},
                               {0, "EOF"}});
    return text_dxf(pairs);
}

// The reference points into the result, which must outlive it. The result must hold a drawing, or
// std::get throws, so the tests assert that first. A wrong count is just recorded, and at() then
// throws on an empty list where plain indexing would be undefined.
const TextFields& only_text(const qm::dxf::LoadResult& result) {
    const auto& drawing = std::get<DxfDrawing>(result);
    EXPECT_EQ(drawing.entities.size(), 1u);
    return std::get<TextFields>(drawing.entities.at(0).fields);
}

// The raw string holds the bytes as they stand in the file; the expected one is the UTF-8 that the
// reader should hand out.
struct DecodeCase {
    const char* name;
    std::string acadver, codepage, raw, expected;
};

// Test listings show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

// From AC1021 on the text is UTF-8, before it the named page applies, and 1252 stands in for a
// missing or unknown one. With neither variable, valid UTF-8 is taken as such and other bytes as
// 1252. Each invalid byte gives one replacement: ED A0 80, an encoded surrogate, gives three.
// Escapes work in either encoding. \U+D83D\U+DE00 joins to U+1F600, and in \M+5BCFE the 5 picks
// the page and BC FE are the bytes, as in the cp936 case. An incomplete escape stays as typed.
const DecodeCase DECODE_CASES[] = {
    {"cp1252", "AC1015", "ANSI_1252", "Caf\xE9 \x80 \x93x\x94", "Café € “x”"},
    {"codepage_name_in_lower_case", "AC1015", "ansi_1252", "\xE9", "é"},
    {"cp1251", "AC1018", "ANSI_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
    {"cp932", "AC1015", "ANSI_932", "\x93\xFA\x96\x7B", "日本"},
    {"cp932_microsoft_extension", "AC1015", "dos932", "\x87\x40", "①"},
    // The second byte of this character is a backslash; it must not start an escape.
    {"cp932_trail_byte_backslash", "AC1015", "ANSI_932", "\x83\x5CU+0041", "ソU+0041"},
    {"cp936", "AC1015", "ANSI_936", "\xBC\xFE\xBA\xC5", "件号"},
    {"no_codepage_before_2007_is_1252", "AC1015", "", "\xE9", "é"},
    {"unknown_codepage_is_1252", "AC1015", "ANSI_9999", "\xE9", "é"},
    {"codepage_without_release", "", "ANSI_1251", "\xCF", "П"},
    {"undefined_1252_byte", "AC1015", "ANSI_1252", "a\x81z", "a\uFFFDz"},
    {"cut_double_byte_character", "AC1015", "ANSI_932", "a\x93", "a\uFFFD"},
    {"utf8_from_2007_on", "AC1021", "ANSI_1252", "Café ✓", "Café ✓"},
    {"utf8_invalid_bytes", "AC1032", "ANSI_1252", "a\xE9z \xC3( \xED\xA0\x80",
     "a\uFFFDz \uFFFD( \uFFFD\uFFFD\uFFFD"},
    {"neither_named_valid_utf8", "", "", "Café", "Café"},
    {"neither_named_not_utf8", "", "", "Caf\xE9", "Café"},
    {"unicode_escape", "AC1015", "ANSI_1252", "\\U+00E9 \\U+00e9 \\U+263A", "é é ☺"},
    {"unicode_escape_from_2007_on", "AC1024", "", "x\\U+4E2D", "x中"},
    {"unicode_escape_surrogate_pair", "AC1015", "", "\\U+D83D\\U+DE00", "😀"},
    {"unicode_escape_lone_surrogate", "AC1015", "", "\\U+D83Dx", "\uFFFDx"},
    {"incomplete_escapes_stay", "AC1015", "", "\\U+12 \\U+XYZW \\u+00E9 \\",
     "\\U+12 \\U+XYZW \\u+00E9 \\"},
    {"mif_gb", "AC1015", "", "\\M+5BCFE\\M+5BAC5", "件号"},
    {"mif_shift_jis", "AC1015", "", "\\M+193FA\\M+1967B", "日本"},
    {"mif_big5", "AC1015", "", "\\M+2A4A4", "中"},
    {"mif_wansung", "AC1015", "", "\\M+3B0A1", "가"},
    {"mif_undefined_pair", "AC1015", "", "\\M+1FFFF", "\uFFFD"},
    {"mif_unknown_page_stays", "AC1015", "", "\\M+9BCFE", "\\M+9BCFE"},
    {"mif_in_utf8_file", "AC1027", "", "\\M+5BCFE", "件"},
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, TextValue) {
    const DecodeCase& c = GetParam();
    // The bytes go through the whole reader and not straight to the decoder, so the header
    // variables must be read and applied as well.
    auto result = qm::dxf::load_drawing_from_bytes(text_drawing(c.acadver, c.codepage, c.raw));
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result));
    EXPECT_EQ(only_text(result).value, c.expected);
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Encoding, Decode, ::testing::ValuesIn(DECODE_CASES),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Encoding, StyleIsDecodedLikeTheValue) {
    auto result = qm::dxf::load_drawing_from_bytes(
        text_drawing("AC1015", "ANSI_1251", "\xC0", "\xD8\xF0\xE8\xF4\xF2"));
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result));
    // Byte C0 is the Cyrillic letter here, which looks like a Latin A. Under page 1252 it would be
    // À.
    EXPECT_EQ(only_text(result).value, "А");
    EXPECT_EQ(only_text(result).style, "Шрифт");
}

TEST(Encoding, OneConverterServesTheWholeDrawing) {
    qm::dxf::TextDecoding decoding{"AC1015", "ANSI_1252", false, {}};
    qm::dxf::Arena arena;
    EXPECT_EQ(qm::dxf::decode_string("\xE9", decoding, arena), "é");
    auto* cache = decoding.converters.get();
    // The converters are created by the first call that needs them and kept in the decoding state.
    // The same pointer after the second call shows that they were reused, not opened again for
    // each string.
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(qm::dxf::decode_string("\xE8", decoding, arena), "è");
    EXPECT_EQ(decoding.converters.get(), cache);
}

// The same drawing as UTF-8, with a UTF-8 byte-order mark, and as UTF-16 in both byte orders.
TEST(Encoding, Utf16FilesGiveTheEntitiesOfTheUtf8File) {
    // The part put in front has no EOF group, so together with this text it forms one drawing with
    // two ENTITIES sections.
    std::string utf8 = text_drawing("AC1021", "ANSI_1252", "Ωmega 😀 \\U+00E9", "Stíl");
    // More than a TEXT, so that numbers and folding are read through the transcoded text too.
    utf8 = text_dxf({{0, "SECTION"},
                     {2, "ENTITIES"},
                     {0, "LINE"},
                     {5, "1F"},
                     {10, "1.5"},
                     {20, "-2"},
                     {11, "3"},
                     {21, "4"},
                     {0, "POLYLINE"},
                     {66, "1"},
                     {0, "VERTEX"},
                     {10, "1"},
                     {20, "2"},
                     {0, "VERTEX"},
                     {10, "3"},
                     {20, "4"},
                     {0, "SEQEND"},
                     {0, "ENDSEC"}}) +
           utf8;
    std::string expected = load_summary(utf8);
    // Without this check the comparisons below could pass with the same error message on both
    // sides.
    ASSERT_EQ(expected.find("Error"), std::string::npos) << expected;
    EXPECT_NE(expected.find("value=[Ωmega 😀 é] style=[Stíl]"), std::string::npos) << expected;
    EXPECT_EQ(load_summary("\xEF\xBB\xBF" + utf8), expected);
    // The flag selects the byte order: false is little-endian, true big-endian.
    EXPECT_EQ(load_summary(utf16_with_bom(utf8, false)), expected);
    EXPECT_EQ(load_summary(utf16_with_bom(utf8, true)), expected);
}

TEST(Encoding, Utf16StringsIgnoreTheCodePage) {
    // Already Unicode: a code page named in the header must not be applied a second time.
    std::string utf16 = utf16_with_bom(text_drawing("AC1015", "ANSI_1251", "é"), false);
    auto result = qm::dxf::load_drawing_from_bytes(utf16);
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result));
    // The converted text holds é as the bytes C3 A9. Reading those through page 1251 would give
    // two characters, Г and ©.
    EXPECT_EQ(only_text(result).value, "é");
}

TEST(Encoding, Utf8ByteOrderMarkOverridesTheCodePage) {
    // A release-2000 file whose header names a single-byte page, saved as UTF-8 with its mark:
    // read through the page, each Cyrillic letter would turn into two.
    const struct {
        std::string raw, expected;
    } cases[] = {
        {"Привет", "Привет"}, {"a\xCF\xF0z", "a\uFFFD\uFFFDz"}, // page bytes, invalid as UTF-8
    };
    // In the second case CF starts a two-byte sequence but F0 cannot continue it, and F0 is in
    // turn followed by z. Each gives one replacement character, with no return to the page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string file = "\xEF\xBB\xBF" + text_drawing("AC1015", "ANSI_1251", c.raw, c.raw);
        auto result = qm::dxf::load_drawing_from_bytes(file);
        ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result));
        EXPECT_EQ(only_text(result).value, c.expected);
        EXPECT_EQ(only_text(result).style, c.expected);
    }
    // Without the mark, the header's page holds.
    auto unmarked = qm::dxf::load_drawing_from_bytes(text_drawing("AC1015", "ANSI_1251", "\xCF"));
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(unmarked));
    EXPECT_EQ(only_text(unmarked).value, "П");
}

TEST(Encoding, Utf16UnpairedSurrogatesBecomeReplacementCharacters) {
    // The helper starts from UTF-8, which cannot express a lone surrogate, so '#' holds the
    // places. The b between them matters: a high and a low surrogate side by side would form a
    // valid pair.
    std::string utf16 = utf16_with_bom(text_drawing("", "", "a#b#"), false);
    // Put a lone high surrogate in place of the first '#' and a lone low one at the second.
    size_t first = utf16.find(std::string("#\0", 2));
    ASSERT_NE(first, std::string::npos);
    // Two bytes replace two, so the units after them stay aligned. The bytes 3D D8 are the unit
    // D83D. With the first '#' gone, the next search from the start finds the second.
    utf16.replace(first, 2, std::string("\x3D\xD8", 2));
    size_t second = utf16.find(std::string("#\0", 2));
    ASSERT_NE(second, std::string::npos);
    utf16.replace(second, 2, std::string("\x00\xDC", 2));
    auto result = qm::dxf::load_drawing_from_bytes(utf16);
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result));
    EXPECT_EQ(only_text(result).value, "a\uFFFDb\uFFFD");
}

TEST(Encoding, Utf16OddLastByteIsIgnoredAfterEof) {
    // The added byte is half a unit behind the EOF group, where the reader no longer looks at the
    // text.
    std::string utf16 = utf16_with_bom(text_drawing("", "", "x"), true) + "\x41";
    auto result = qm::dxf::load_drawing_from_bytes(utf16);
    ASSERT_TRUE(std::holds_alternative<DxfDrawing>(result));
    EXPECT_EQ(only_text(result).value, "x");
}

TEST(Encoding, Utf16ConversionOfItsOwn) {
    // The lengths are given because the strings contain zero bytes, which would otherwise end them
    // early. The last four bytes are D83D and DE00 in little-endian order, a pair that makes one
    // character.
    EXPECT_EQ(qm::dxf::utf16_to_utf8(std::string("A\0\x3D\xD8\x00\xDE", 6), false), "A😀");
    // A high surrogate at the very end has no partner and becomes a replacement character.
    EXPECT_EQ(qm::dxf::utf16_to_utf8(std::string("\0A\xD8\x3D", 4), true), "A\uFFFD");
    // The converter itself does not drop an odd last byte: it turns it into a replacement
    // character. In the test above that character falls after EOF, where it has no effect.
    EXPECT_EQ(qm::dxf::utf16_to_utf8(std::string("\0A\0", 3), true), "A\uFFFD");
}

} // namespace
