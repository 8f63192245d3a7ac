/*
 * Checks the decoding of double-percent codes in drawing text: symbols are replaced, underline and
 * overline toggles vanish, and unknown codes stay as written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_writer/text_codes.h"

using namespace qm;

TEST(SpecialCodes, SymbolsPercentAndDroppedToggles) {
    struct Row {
        const char* text;
        const char* expected;
    };
    // Three percent signs are read first, as one literal sign, so "%%%d" gives "%d" and not a
    // percent sign followed by a degree sign. Letters work in either case.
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
