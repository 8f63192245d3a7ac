#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "entity_writer/text_codes.h"
#include "entity_writer/text_metrics.h"

using namespace qm;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The lines' texts joined by line feeds.
std::string joined(const std::vector<MtextLine>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + line_text(lines[i]);
    return text;
}

using Runs = std::vector<std::pair<std::string, double>>;

Runs runs_of(const std::vector<MtextLine>& lines) {
    Runs runs;
    for (const auto& line : lines)
        for (const auto& run : line.runs) runs.emplace_back(run.text, run.height);
    return runs;
}

} // namespace

TEST(SpecialCodes, SymbolsPercentAndDroppedToggles) {
    struct Row {
        const char* text;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"%%d", "\u00B0"},
        {"50%%D", "50\u00B0"},
        {"%%p0.1", "\u00B10.1"},
        {"%%P", "\u00B1"},
        {"%%c10", "\u230010"},
        {"%%C", "\u2300"},
        {"100%%%", "100%"},
        {"%%%d", "%d"},
        {"%%uUnder%%U and %%oover%%O", "Under and over"},
        {"%%123", "%%123"},
        {"%%x", "%%x"},
        {"%%", "%%"},
        {"5%", "5%"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(decode_special_codes(row.text), row.expected);
    }
}

TEST(Mtext, EveryInlineCodeStrippedOrApplied) {
    struct Row {
        const char* text;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"a\\Pb", "a\nb"},
        {"a\\Nb", "a\nb"},
        {"a\\Xb", "a\nb"},
        {"a^Jb", "a\nb"},
        {"a\nb", "a\nb"},
        {"a\\~b", "a\u00A0b"},
        {"\\\\ \\{ \\}", "\\ { }"},
        {"{a{b}c}", "abc"},
        {"}}a{{", "a"},
        {"\\fArial|b1|i0|c0|p34;x", "x"},
        {"\\FRomans;x", "x"},
        {"\\H2.5;x\\H2x;y\\H3z", "xyz"},
        {"\\W0.8;\\Q15;\\T1.2;x", "x"},
        {"\\W2x;\\W2xy\\Q1x", "yx"},
        {"\\A0;\\A1;\\A2;x", "x"},
        {"\\C1;\\c16711680;x\\C2y", "xy"},
        {"\\Lu\\l\\Oo\\o\\Kk\\k", "uok"},
        {"\\S1/2;", "1/2"},
        {"\\S1#2;", "1#2"},
        {"\\S1^ 2;", "1^2"},
        {"\\S1\\;2/3;x", "1;2/3x"},
        {"\\pxi-3,l4,r0,qc,t8;x", "x"},
        {"a^Ib", "a\tb"},
        {"a^Mb", "ab"},
        {"a^ b", "a^b"},
        {"x^2", "x^2"},
        {"a^", "a^"},
        {"a^Gb", "ab"},
        {"%%d%%P%%c %%%", "\u00B0\u00B1\u2300 %%%"},
        {"\\yz", "yz"},
        {"a\x01\r\x7f"
         "b",
         "ab"},
        // Codes cut off by the end of the text.
        {"a\\", "a"},
        {"a\\fArial", "a"},
        {"a\\pxi", "a"},
        {"\\S1/2", "1/2"},
        {"a\\H", "a"},
        {"", ""},
        {"\\P", "\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(joined(parse_mtext(row.text, 1)), row.expected);
    }
}

TEST(Mtext, HeightsByCodeAndGroup) {
    struct Row {
        const char* text;
        Runs expected;
    };
    const std::vector<Row> rows = {
        {"a{\\H2x;b}c\\H0.5;d", {{"a", 2}, {"b", 4}, {"c", 2}, {"d", 0.5}}},
        {"{\\H3;a{\\H2x;b}c}d", {{"a", 3}, {"b", 6}, {"c", 3}, {"d", 2}}},
        {"\\H-1;a\\H0;b\\Hx;c\\H1e999;d", {{"abcd", 2}}},
        {"\\H3;a\\Pb", {{"a", 3}, {"b", 3}}},
        {"\\H3;\\P", {{"", 3}, {"", 3}}},
        {"a\\H2;\\H2;b", {{"ab", 2}}},
        {"\\H1e1;a\\H2e", {{"a", 10}, {"e", 2}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(runs_of(parse_mtext(row.text, 2)), row.expected);
    }
    EXPECT_EQ(line_height(parse_mtext("a{\\H3x;b}", 2)[0]), 6);
}

TEST(Mtext, WrappingAtSpaces) {
    auto w = [](const char* text, double height = 1) { return estimated_text_width(text, height); };
    struct Row {
        const char* label;
        const char* text;
        double width;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"fits exactly", "aaa bbb ccc", w("aaa bbb"), "aaa bbb\nccc"},
        {"just short", "aaa bbb ccc", w("aaa bbb") - 1e-9, "aaa\nbbb ccc"},
        {"long word kept whole", "abcdefgh ij", w("abc"), "abcdefgh\nij"},
        {"spaces at a break dropped", "aa   bb", w("aa"), "aa\nbb"},
        {"leading and trailing spaces kept", "  aa  ", w("  aa  "), "  aa  "},
        {"no-break space holds", "aa\\~bb", w("aa"), "aa\u00A0bb"},
        {"paragraphs wrap alone", "aa bb\\P\\Pcc", w("aa"), "aa\nbb\n\ncc"},
        {"zero width", "aaa bbb ccc", 0, "aaa bbb ccc"},
        {"NaN width", "aaa bbb ccc", NaN, "aaa bbb ccc"},
        {"infinite width", "aaa bbb ccc", INF, "aaa bbb ccc"},
        {"word across runs", "a{\\H2x;b}c d", w("a") + w("b", 2) + w("c"), "abc\nd"},
        {"wider run", "{\\H2x;aa} aa", w("aa", 2) + w(" aa"), "aa aa"},
        {"wider run, just short", "{\\H2x;aa} aa", w("aa", 2) + w(" aa") - 1e-9, "aa\naa"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(joined(wrap_mtext(parse_mtext(row.text, 1), row.width)), row.expected);
    }
    const auto lines = wrap_mtext(parse_mtext("a{\\H2x;b}c d\\P", 1), 0.5);
    EXPECT_EQ(runs_of(lines), (Runs{{"a", 1}, {"b", 2}, {"c", 1}, {"d", 1}, {"", 1}}));
}

TEST(Mtext, AnyBytesGiveLines) {
    // Texts cut anywhere in a code, and bytes of every kind, under the sanitizers.
    const std::string alphabet = "\\{}^;%PNXSfFHWxcC/#^ ~01.e-a\xC3\xA9\x80\n";
    std::uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int k = round % 23; k > 0; --k) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % alphabet.size()];
        }
        const auto lines = wrap_mtext(parse_mtext(text, 1), 2);
        ASSERT_FALSE(lines.empty()) << text;
        for (const auto& line : lines) ASSERT_FALSE(line.runs.empty()) << text;
    }
}
