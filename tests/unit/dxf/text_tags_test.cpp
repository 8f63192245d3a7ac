// The text form of the reader, through load_drawing_from_bytes: its tag source, its numbers and
// strings, what it accepts from real files and how it refuses broken ones.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "dxf/reader.h"
#include "dxf/text_tags.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm::dxf;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::load_summary;
using qm::test::Pairs;
using qm::test::text_dxf;
using qm::test::types_of;

namespace {

// Turns either outcome into one comparable string. A file that loads against expectation gives
// "loaded", so the mismatch is printed with the case instead of ending in a wrong variant access.
std::string error_line(const std::string& bytes) {
    LoadResult result = load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<Error>(&result)) return "Error: " + describe(*error);
    return "loaded";
}

// Puts the 0 group first, because the groups that follow it belong to that entity until the next 0
// group.
Pairs entity(const std::string& type, Pairs groups = {}) {
    Pairs p = {{0, type}};
    p.insert(p.end(), groups.begin(), groups.end());
    return p;
}

// Keeps the order of the parts, so the first entity passed in is entities[0] of the loaded
// drawing.
Pairs concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One step of the SplitMix64 generator. It advances the caller's state and relies on unsigned
// arithmetic wrapping, so a given seed yields the same sequence on each platform.
std::uint64_t next_random(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Comparing the bits is stricter than ==, which treats 0.0 and -0.0 as equal. Copying through
// memcpy avoids reading a double through a pointer of another type.
std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

} // namespace

// Some integer groups are written unsigned although the field is signed. 65535 is 0xFFFF, which is
// -1 in 16 bits, and 4294967295 is 0xFFFFFFFF, which is -1 in 32 bits.
TEST(TextReader, UnsignedSpellingsWrapLikeBinaryValues) {
    DxfDrawing drawing = load_dxf(entities_dxf(
        concat({entity("SPLINE", {{71, "65535"}}), entity("TEXT", {{420, "4294967295"}})})));
    EXPECT_EQ(std::get<SplineFields>(drawing.entities[0].fields).degree, -1);
    EXPECT_EQ(std::get<TextFields>(drawing.entities[1].fields).true_color, -1);
}

TEST(TextReader, TagSourceRules) {
    struct Case {
        const char* what;
        std::string bytes;
        double x1;
    };
    // Stops right after the entity type, so what a case appends starts on a group code line.
    const std::string body = "0\nSECTION\n2\nENTITIES\n0\nLINE\n";
    // Each file differs in layout but describes one LINE. The value shows that the number itself
    // was read: -1.5e1 must give -15, and 1e-400, too small for a double, must give 0 rather than
    // an error. Leading zeros count for nothing in a code, so 010 is group 10 and 0000 is group 0.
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
        // Comes before the field access, since an empty list has no element 0 and std::get throws
        // when the entity is of another type.
        ASSERT_EQ(types_of(drawing), "LINE") << c.what;
        EXPECT_EQ(std::get<LineFields>(drawing.entities[0].fields).x1, c.x1) << c.what;
    }
}

TEST(TextReader, NumberLinesReadTheSameWithOrWithoutPadding) {
    // A bare number line takes the one-pass path; a leading space sends the same text through
    // the general one. Both must give the same bits as strtod.
    const std::string body = "0\nSECTION\n2\nENTITIES\n0\nLINE\n";
    // With 330 zeros after the point, the value is 1e-331, below the smallest subnormal double, so
    // strtod returns 0.
    const std::string zeros(330, '0');
    // The long entries lie where a simple conversion goes wrong. 9007199254740993 is 2^53 + 1,
    // which no double holds, so it rounds to 9007199254740992. 18446744073709551617 is 2^64 + 1
    // and would wrap to 1 in a 64-bit digit accumulator. The entry with 26 decimals has more
    // digits than such an accumulator can take.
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
    texts.push_back("0." + zeros + "1");
    // About 1e300, still inside the range of a double although its 302 digits fit no integer type.
    texts.push_back("1" + std::string(300, '0') + ".5");
    for (const std::string& text : texts) {
        // Both line ends are tried, because with CR LF the carriage return stands directly behind
        // the last digit and must not become part of the number.
        for (const char* end : {"\n", "\r\n"}) {
            // strtod reads the bare text, without padding or line end, so a single expected value
            // serves all four spellings of the line.
            double expected = std::strtod(text.c_str(), nullptr);
            for (const char* pad : {"", " "}) {
                std::string bytes = body + "10\n" + pad + text + end + "0\nENDSEC\n0\nEOF\n";
                DxfDrawing drawing = load_dxf(bytes);
                ASSERT_EQ(types_of(drawing), "LINE") << text;
                double x1 = std::get<LineFields>(drawing.entities[0].fields).x1;
                // Compares memory and not values, so that "-0" read as plain 0 fails.
                EXPECT_EQ(std::memcmp(&x1, &expected, sizeof x1), 0)
                    << text << " padded '" << pad << "' read as " << x1;
            }
        }
    }
}

TEST(TextReader, StringValuesKeepAllButTheLineEnd) {
    // Spaces around a number are dropped, but in a string they are content. The value has two
    // leading spaces, a double space inside and one space before the carriage returns, and each of
    // them has to survive.
    std::string bytes = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nTEXT\r\n1\r\n  two  words \r\r\n"
                        "7\r\n Style\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
    DxfDrawing drawing = load_dxf(bytes);
    ASSERT_EQ(types_of(drawing), "TEXT");
    const auto& text = std::get<TextFields>(drawing.entities[0].fields);
    EXPECT_EQ(text.value, "  two  words "); // CR CR LF is one line end
    EXPECT_EQ(text.style, " Style");
}

// Pins the exact error text, including the line. A bad code or an unexpected pair is reported at
// the line of the code, a bad value at the line of the value. An early end of input carries no
// line.
TEST(TextReader, Failures) {
    struct Case {
        const char* fault;
        std::string bytes;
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
    // EXPECT and not ASSERT, so one wrong message does not hide the cases after it.
    for (const Case& c : cases) EXPECT_EQ(error_line(c.bytes), c.line) << c.fault;
}

// The fast path of number reading must agree bit for bit with the general conversion it stands
// in for.
// Plain decimals of every length, including the borders of the exact range (15 to 19 digits,
// digits around 2^53, up to 22 decimals), read exactly as the general parser reads them.
TEST(NumberText, PlainDecimalsReadAsTheGeneralParserReadsThem) {
    // A fixed seed repeats the same 200000 numbers in each run, so a failure can be reproduced.
    std::uint64_t seed = 7;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t r = next_random(seed);
        // Gives 0 to 11, and the loop below adds one, so there are 1 to 12 digits before the
        // point. With up to 23 decimals the text reaches 35 digits, well past what 64 bits hold.
        int int_digits = static_cast<int>(r % 12);
        // The shifts take other bits of the same random number, so the fraction length and the
        // sign vary apart from the integer length.
        int frac_digits = static_cast<int>((r >> 8) % 24);
        std::string text = (r >> 20) & 1 ? "-" : "";
        std::uint64_t d = next_random(seed);
        // Digits are taken from the low end of d. Leading zeros are possible and are valid input
        // for both parsers.
        for (int k = 0; k < int_digits + 1; ++k, d /= 10) text += static_cast<char>('0' + d % 10);
        if (frac_digits > 0) {
            text += '.';
            d = next_random(seed);
            // A 64-bit number has at most 20 digits, fewer than the 23 that may be needed. When d
            // / 10 reaches 0, a new random number is drawn, as otherwise the rest of the fraction
            // would be zeros.
            for (int k = 0; k < frac_digits; ++k, d = d / 10 ? d / 10 : next_random(seed))
                text += static_cast<char>('0' + d % 10);
        }
        double expected = 0;
        // The result code needs no check: the text has at least one digit before the point, no
        // plus sign and no spaces, and its size is far from overflow or underflow.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        auto got = qm::dxf::parse_real(text);
        ASSERT_TRUE(got.has_value()) << text;
        ASSERT_EQ(bits(*got), bits(expected)) << text;
    }
    // Fixed texts for ties and unusual forms. 4503599627370497.5 lies above 2^52, where doubles
    // are whole numbers, so it falls halfway between two of them and rounds to the even one,
    // 4503599627370498. In the same way 9007199254740992.5 rounds down to 9007199254740992.
    for (const char* text :
         {"9007199254740993", "9007199254740992.5", "-0.0", "0.0000000000000000000001",
          "4503599627370497.5", "1.", ".5", "12e3", " 7.25\r"}) {
        auto got = qm::dxf::parse_real(text);
        // std::from_chars skips no spaces, whereas parse_real accepts them around the number along
        // with a trailing carriage return. The reference therefore gets a trimmed copy, while
        // parse_real was given the text as it stands.
        std::string trimmed(text);
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' '))
            trimmed.pop_back();
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
        double expected = 0;
        auto res = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), expected);
        // std::from_chars also succeeds on a valid beginning, reading "1,5" as 1. Only when it
        // stops at the very end is the text a number; otherwise parse_real has to refuse it too.
        if (res.ec == std::errc() && res.ptr == trimmed.data() + trimmed.size()) {
            ASSERT_TRUE(got.has_value()) << text;
            EXPECT_EQ(bits(*got), bits(expected)) << text;
        } else {
            EXPECT_FALSE(got.has_value()) << text;
        }
    }
}

// ---- what real files hold ----------------------------------------------------------------

namespace {

const std::string LINE_PAIRS = "0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n";
// The summary of LINE_PAIRS. It ends in a line feed because the summary has one line for each
// entity.
const std::string ONE_LINE = "LINE 1,2 3,4 t=0\n";

// One file and what reading it must give, shared by the accepted and the refused cases. The name
// becomes part of the test name, so it must be unique within its table and hold only letters,
// digits and underscores.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::string expected; // the summary of the entities, or the "Error: " line
};

// Test listings show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

std::string entities(const std::string& body) {
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

// Replaces each line feed and copies the rest, so the text passed in should use plain line feeds.
// A carriage return already there would stay in front of the new line end.
std::string with_line_ends(std::string text, const std::string& end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += end;
        else
            out += c;
    }
    return out;
}

// Built from LINE_PAIRS and ONE_LINE, so it must stay below them: globals of one source file are
// initialized in the order they are defined. The expected texts also fix the defaults: a TEXT
// without groups 40 and 7 has height 1 and style STANDARD. VERTEX entities become points of their
// POLYLINE, and SEQEND adds no line. A LINE inside BLOCKS does not appear among the entities.
// Blank lines after the last ENDSEC count as the end of the file, and a file with only 0/EOF loads
// with no entities.
const ReadCase TOLERATED[] = {
    {"no_header", entities(LINE_PAIRS), ONE_LINE},
    {"header_without_release_or_codepage",
     "0\nSECTION\n2\nHEADER\n9\n$INSBASE\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n" + entities(LINE_PAIRS),
     ONE_LINE},
    {"empty_handle", entities("0\nLINE\n5\n\n10\n1\n20\n2\n11\n3\n21\n4\n"), ONE_LINE},
    {"r12_without_subclass_markers",
     entities(
         "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n0\nVERTEX\n8\n0\n10\n1\n20\n2\n0\nVERTEX\n8\n0\n10\n"
         "3\n20\n4\n0\nSEQEND\n8\n0\n0\nTEXT\n8\n0\n10\n5\n20\n6\n40\n2\n1\nHi\n"),
     "POLYLINE 1,2 3,4 t=0\nTEXT 5,6 h=2 rot=0 color=0 value=[Hi] style=[STANDARD]\n"},
    {"subclass_markers",
     entities("0\nLINE\n5\n2A\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n1\n20\n2\n"
              "11\n3\n21\n4\n"),
     "LINE #2A 1,2 3,4 t=0\n"},
    {"comments_anywhere",
     "999\nmade by "
     "hand\n999\n\n0\nSECTION\n999\nbetween\n2\nHEADER\n9\n$ACADVER\n999\nx\n1\nAC1009\n"
     "0\nENDSEC\n999\nafter a "
     "section\n0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n999\ninside\n20\n2\n"
     "11\n3\n21\n4\n999\nbefore ENDSEC\n0\nENDSEC\n999\nbefore EOF\n0\nEOF\n",
     ONE_LINE},
    {"padded_and_tabbed_numbers",
     entities("  0\nLINE\n 10\n  1.0  \n\t20\n\t2\n 11\n 3 \n 21\n4\t\n 39\n   0.0\n"), ONE_LINE},
    {"padded_integers",
     entities("0\nLWPOLYLINE\n90\n     2\n70\n\t1\n10\n1\n20\n2\n10\n3\n20\n4\n"),
     "LWPOLYLINE 1,2 3,4 t=0\n"},
    {"leading_plus", entities("0\nCIRCLE\n10\n+1.5\n20\n+2\n40\n+1e+1\n62\n+3\n"),
     "CIRCLE 1.5,2 r=10 t=0\n"},
    {"point_without_digits_on_one_side", entities("0\nCIRCLE\n10\n.5\n20\n5.\n40\n-.25\n"),
     "CIRCLE 0.5,5 r=-0.25 t=0\n"},
    {"integer_text_for_doubles", entities("0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n39\n0\n"),
     ONE_LINE},
    {"exponent_notation", entities("0\nCIRCLE\n10\n1.000000000000E+20\n20\n-2.5e-3\n40\n1E0\n"),
     "CIRCLE 1e+20,-0.0025 r=1 t=0\n"},
    {"crlf", with_line_ends(entities(LINE_PAIRS), "\r\n"), ONE_LINE},
    {"cr_cr_lf", with_line_ends(entities(LINE_PAIRS), "\r\r\n"), ONE_LINE},
    {"no_final_line_end", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n0\nEOF", ONE_LINE},
    {"crlf_no_final_line_end",
     with_line_ends("0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n0\nEOF", "\r\n"),
     ONE_LINE},
    {"junk_after_eof", entities(LINE_PAIRS) + "\n\ngarbage\x01\x02\xFF\nmore\n", ONE_LINE},
    {"missing_eof", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n", ONE_LINE},
    {"missing_eof_blank_lines_after",
     "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n\n  \n\r\n", ONE_LINE},
    {"missing_eof_no_line_end", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC", ONE_LINE},
    {"utf8_byte_order_mark", "\xEF\xBB\xBF" + entities(LINE_PAIRS), ONE_LINE},
    {"empty_string_value", entities("0\nTEXT\n1\n\n10\n0\n20\n0\n"),
     "TEXT 0,0 h=1 rot=0 color=0 value=[] style=[STANDARD]\n"},
    {"string_keeps_leading_spaces", entities("0\nTEXT\n1\n  two words  \n"),
     "TEXT 0,0 h=1 rot=0 color=0 value=[  two words  ] style=[STANDARD]\n"},
    {"padded_structure_names",
     "  0\nSECTION  \n  2\n ENTITIES\n" + LINE_PAIRS + "  0\n ENDSEC \n  0\nEOF \n", ONE_LINE},
    {"undefined_codes_kept_as_strings",
     entities("0\nLINE\n85\nanything\n1071\n7\n10\n1\n20\n2\n11\n3\n21\n4\n"), ONE_LINE},
    {"unknown_sections_and_tables_skipped",
     std::string("0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nX\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABL"
                 "E\n2\nLAYER"
                 "\n70\n1\n0\n"
                 "LAYER\n2\n0\n70\n0\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n"
                 "0\nLINE\n10"
                 "\n9\n0\n"
                 "ENDBLK\n0\nENDSEC\n") +
         "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nENDSEC\n" +
         "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC\n0\nSECTION\n2\nTHUMBNAILIMAGE\n90"
         "\n2\n310\n"
         "FFFF\n0\nENDSEC\n0\nEOF\n",
     ONE_LINE},
    {"no_entities_section", "0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n", ""},
    {"only_eof", "0\nEOF\n", ""},
};

const ReadCase REFUSED[] = {
    {"empty_file", "", "Error: UnexpectedEndOfInput(the file is empty)"},
    {"only_comments", "999\nnothing else\n", "Error: UnexpectedEndOfInput"},
    {"cut_inside_entities", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS,
     "Error: UnexpectedEndOfInput"},
    {"cut_inside_header", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n",
     "Error: UnexpectedEndOfInput"},
    {"cut_after_section_start", "0\nSECTION\n", "Error: UnexpectedEndOfInput"},
    {"cut_between_code_and_value", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n",
     "Error: UnexpectedEndOfInput"},
    {"cut_inside_entities_blank_lines", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "\n\n",
     "Error: UnexpectedEndOfInput"},
    {"nan", entities("0\nLINE\n10\nnan\n"),
     "Error: ParseFloatError(invalid number \"nan\", line 8)"},
    {"infinity", entities("0\nLINE\n10\n-Infinity\n"),
     "Error: ParseFloatError(invalid number \"-Infinity\", line 8)"},
    {"beyond_double_range", entities("0\nLINE\n10\n1e400\n"),
     "Error: ParseFloatError(invalid number \"1e400\", line 8)"},
    {"decimal_comma", entities("0\nLINE\n10\n1,5\n"),
     "Error: ParseFloatError(invalid number \"1,5\", line 8)"},
    {"hex_float", entities("0\nLINE\n10\n0x1p3\n"),
     "Error: ParseFloatError(invalid number \"0x1p3\", line 8)"},
    {"empty_number", entities("0\nLINE\n10\n\n"),
     "Error: ParseFloatError(invalid number \"\", line 8)"},
    {"double_sign", entities("0\nLINE\n10\n+-1\n"),
     "Error: ParseFloatError(invalid number \"+-1\", line 8)"},
    {"bad_integer", entities("0\nLINE\n62\n1.5\n"),
     "Error: ParseIntError(invalid integer \"1.5\", line 8)"},
    {"int16_out_of_range", entities("0\nLINE\n70\n70000\n"),
     "Error: ParseIntError(invalid integer \"70000\", line 8)"},
    {"bad_group_code", "0\nSECTION\nxx\nENTITIES\n",
     "Error: ParseIntError(invalid group code \"xx\", line 3)"},
    {"blank_group_code_line", "0\nSECTION\n2\nENTITIES\n\n0\nENDSEC\n",
     "Error: ParseIntError(invalid group code \"\", line 5)"},
    {"negative_group_code", entities("0\nLINE\n-1\nx\n"), "Error: UnexpectedGroupCode(-1, line 7)"},
    {"group_code_beyond_range", entities("0\nLINE\n1072\nx\n"),
     "Error: UnexpectedGroupCode(1072, line 7)"},
    {"first_pair_not_a_section", "0\nLINE\n",
     "Error: UnexpectedCodePair(0/\"LINE\", expected 0/SECTION or 0/EOF, line 1)"},
    {"section_without_name", "0\nSECTION\n5\nENTITIES\n",
     "Error: UnexpectedCodePair(5/\"ENTITIES\", expected 2/<section-name>, line 3)"},
    {"eof_inside_entities", "0\nSECTION\n2\nENTITIES\n" + LINE_PAIRS + "0\nEOF\n",
     "Error: UnexpectedCodePair(0/\"EOF\", expected 0/entity-type or 0/ENDSEC, line 15)"},
    {"group_before_first_entity", "0\nSECTION\n2\nENTITIES\n10\n1\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(10/1, expected 0/entity-type or 0/ENDSEC, line 5)"},
    {"section_inside_header", "0\nSECTION\n2\nHEADER\n0\nSECTION\n",
     "Error: UnexpectedCodePair(0/\"SECTION\", expected 0/ENDSEC, line 5)"},
    {"table_without_endtab",
     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n0\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(0/\"ENDSEC\", expected 0/ENDTAB, line 13)"},
    {"table_without_type", "0\nSECTION\n2\nTABLES\n0\nTABLE\n70\n1\n0\nENDTAB\n0\nENDSEC\n",
     "Error: ExpectedTableType(line 5)"},
    {"entry_outside_a_table", "0\nSECTION\n2\nTABLES\n0\nLAYER\n2\n0\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(0/\"LAYER\", expected 0/ENDSEC, line 5)"},
    {"group_before_first_object", "0\nSECTION\n2\nOBJECTS\n5\nC\n0\nENDSEC\n",
     "Error: UnexpectedCodePair(5/\"C\", expected 0/object-type or 0/ENDSEC, line 5)"},
    {"eof_inside_objects", "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n0\nEOF\n",
     "Error: UnexpectedCodePair(0/\"EOF\", expected 0/object-type or 0/ENDSEC, line 7)"},
};

// Two empty classes with the same parameter type, because the cases are attached by class: with a
// single one, both tables would run through both test bodies.
class Tolerated : public ::testing::TestWithParam<ReadCase> {};
class Refused : public ::testing::TestWithParam<ReadCase> {};

// The summary is either the entity list or the "Error: " line, so a file refused by mistake shows
// its reason in the failure output.
TEST_P(Tolerated, Loads) {
    EXPECT_EQ(load_summary(GetParam().bytes), GetParam().expected);
}
// The whole message is compared, so a change in wording or in line counting fails here as well as
// a file that loads.
TEST_P(Refused, FailsWithItsLine) {
    EXPECT_EQ(load_summary(GetParam().bytes), GetParam().expected);
}

// Called by GoogleTest with each parameter to replace the default numbering, so a single case can
// be picked by name in a test filter. Duplicate names within one table would stop the test program
// at startup.
auto case_name = [](const auto& param_info) { return std::string(param_info.param.name); };
// Without an instantiation a TEST_P body never runs with any case. The first argument is put
// before the class name, as in TextReader/Tolerated.Loads/crlf.
INSTANTIATE_TEST_SUITE_P(TextReader, Tolerated, ::testing::ValuesIn(TOLERATED), case_name);
INSTANTIATE_TEST_SUITE_P(TextReader, Refused, ::testing::ValuesIn(REFUSED), case_name);

} // namespace
