/*
 * Checks the estimate of how wide a string runs at a given capital height, and the point size that
 * makes capitals that tall. Most widths are compared with one another, which holds the relations
 * between characters. Point sizes are compared exactly, after rounding and clamping.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "entity_writer/text_metrics.h"

using namespace qm;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

} // namespace

TEST(TextWidth, NarrowSansEstimate) {
    EXPECT_EQ(estimated_text_width("", 5), 0);
    // H is 722 thousandths of an em, condensed to 82 %, over a capital height of 1467/2048 em.
    EXPECT_NEAR(estimated_text_width("H", 1), 0.8265152828902522, 1e-12);
    // Width is proportional to the letters and the height: 2 x 2.5 x 0.82652 gives 4.1326.
    EXPECT_NEAR(estimated_text_width("HH", 2.5), 4 * 1.0331441036128153, 1e-12);
    EXPECT_LT(estimated_text_width("iii", 1), estimated_text_width("WWW", 1));
    // One character however many bytes it takes; malformed bytes one each.
    EXPECT_EQ(estimated_text_width("\u00E9", 1), estimated_text_width("0", 1));
    EXPECT_EQ(estimated_text_width("\xC3", 1), estimated_text_width("0", 1));
    // A three-byte sequence cut after two bytes counts as two characters.
    EXPECT_EQ(estimated_text_width("\xE2\x8C", 1), 2 * estimated_text_width("0", 1));
    EXPECT_EQ(estimated_text_width("\xF0\x9F\x98\x80", 1), estimated_text_width("0", 1));
    EXPECT_EQ(estimated_text_width("\u00A0", 1), estimated_text_width(" ", 1));
    EXPECT_EQ(estimated_text_width("\t", 1), 4 * estimated_text_width(" ", 1));
    EXPECT_EQ(estimated_text_width("e\u0301", 1), estimated_text_width("e", 1));
    EXPECT_GT(estimated_text_width("\u4E2D", 1), estimated_text_width("W", 1));
}

TEST(FontSize, CapitalsAsTallAsTheHeight) {
    struct Row {
        double height;
        double expected;
    };
    // Sizes keep three significant digits and stay within 0.01 to 100000. Zero, negative, NaN and
    // infinite heights take the lower bound, so INF does not end at the top as 1e300 does.
    const std::vector<Row> rows = {
        {2.5, 2.62},  {1, 1.05},      {0.1, 0.105},   {10, 10.5},      {100, 105},
        {1000, 1050}, {0.01, 0.0105}, {0.0095, 0.01}, {0, 0.01},       {-1, 0.01},
        {NaN, 0.01},  {INF, 0.01},    {-INF, 0.01},   {1e300, 100000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.height);
        EXPECT_EQ(font_point_size(row.height), row.expected);
    }
    EXPECT_EQ(fractional_font_text(ELEMENT_FONT_FAMILY, 2.5),
              "Arial Narrow,2.62,-1,5,0,0,0,0,0,0,normal");
    EXPECT_EQ(fractional_font_text("ROMANS", 0.1), "ROMANS,0.105,-1,5,0,0,0,0,0,0,normal");
}
