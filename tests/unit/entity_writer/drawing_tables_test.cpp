/*
 * Checks that table names match whatever the case of their ASCII letters, but only when their
 * lengths agree.
 */
#include <gtest/gtest.h>

#include "entity_writer/drawing_tables.h"

using namespace qm;

TEST(TerminalSide, LayerNamesCompareAsciiCaseInsensitively) {
    EXPECT_TRUE(same_table_name("Pins", "PINS"));
    EXPECT_TRUE(same_table_name("a-b_1", "A-B_1"));
    EXPECT_FALSE(same_table_name("pins", "pin"));
    EXPECT_FALSE(same_table_name("pins", "pins "));
    // Bytes outside ASCII compare as they are.
    EXPECT_TRUE(same_table_name("\xC3\xA4", "\xC3\xA4"));
    // Small and capital a-umlaut in UTF-8: no Unicode case folding.
    EXPECT_FALSE(same_table_name("\xC3\xA4", "\xC3\x84"));
}
