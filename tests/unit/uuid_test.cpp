/*
 * Checks how sixteen bytes become UUID text and that two generated identifiers are well formed and
 * differ.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <regex>
#include <string>

#include "uuid.h"

TEST(UuidText, VersionAndVariantBitsAndLayout) {
    std::array<std::uint8_t, 16> counting{};
    // Byte 6 goes in as 0x06 and comes out as 46, byte 8 as 0x08 and comes out as 88: the high
    // bits are overwritten, the low ones kept.
    for (size_t i = 0; i < 16; ++i) counting[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(qm::uuid_text(counting), "00010203-0405-4607-8809-0a0b0c0d0e0f");
    std::array<std::uint8_t, 16> ones;
    ones.fill(0xFF);
    EXPECT_EQ(qm::uuid_text(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    EXPECT_EQ(qm::uuid_text({}), "00000000-0000-4000-8000-000000000000");
}

TEST(NewUuid, FreshAndWellFormed) {
    static const std::regex FORM(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::string a = qm::new_uuid(), b = qm::new_uuid();
    EXPECT_TRUE(std::regex_match(a, FORM)) << a;
    EXPECT_TRUE(std::regex_match(b, FORM)) << b;
    EXPECT_NE(a, b);
}
