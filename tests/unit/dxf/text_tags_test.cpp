// The fast path of number reading must agree bit for bit with the general conversion it stands
// in for.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "dxf/text_tags.h"

namespace {

std::uint64_t next_random(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    return b;
}

// Plain decimals of every length, including the borders of the exact range (15 to 19 digits,
// digits around 2^53, up to 22 decimals), read exactly as the general parser reads them.
TEST(NumberText, PlainDecimalsReadAsTheGeneralParserReadsThem) {
    std::uint64_t seed = 7;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t r = next_random(seed);
        int int_digits = static_cast<int>(r % 12);
        int frac_digits = static_cast<int>((r >> 8) % 24);
        std::string text = (r >> 20) & 1 ? "-" : "";
        std::uint64_t d = next_random(seed);
        for (int k = 0; k < int_digits + 1; ++k, d /= 10) text += static_cast<char>('0' + d % 10);
        if (frac_digits > 0) {
            text += '.';
            d = next_random(seed);
            for (int k = 0; k < frac_digits; ++k, d = d / 10 ? d / 10 : next_random(seed))
                text += static_cast<char>('0' + d % 10);
        }
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        auto got = qm::dxf::parse_real(text);
        ASSERT_TRUE(got.has_value()) << text;
        ASSERT_EQ(bits(*got), bits(expected)) << text;
    }
    for (const char* text :
         {"9007199254740993", "9007199254740992.5", "-0.0", "0.0000000000000000000001",
          "4503599627370497.5", "1.", ".5", "12e3", " 7.25\r"}) {
        auto got = qm::dxf::parse_real(text);
        std::string trimmed(text);
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' '))
            trimmed.pop_back();
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
        double expected = 0;
        auto res = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), expected);
        if (res.ec == std::errc() && res.ptr == trimmed.data() + trimmed.size()) {
            ASSERT_TRUE(got.has_value()) << text;
            EXPECT_EQ(bits(*got), bits(expected)) << text;
        } else {
            EXPECT_FALSE(got.has_value()) << text;
        }
    }
}

} // namespace
