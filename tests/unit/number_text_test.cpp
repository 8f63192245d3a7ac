// The fast path of number text must agree bit for bit with the general conversion it stands in
// for.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "number_text.h"
#include "number_text_reference.h"
#include "xml_tree.h"

using qm::XmlNode;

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

std::string zeros(size_t n) {
    return std::string(n, '0');
}

// Number text is the shortest round-trip digits of the general conversion, laid out without
// an exponent, for values of every magnitude.
TEST(NumberText, FormatNumberKeepsShortestDigitsAtEveryMagnitude) {
    std::uint64_t seed = 11;
    char buf[qm::MAX_NUMBER_TEXT];
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t r = next_random(seed);
        double v;
        if (i % 3 == 0) {
            std::memcpy(&v, &r, 8); // any bit pattern
        } else if (i % 3 == 1 && (r & 1)) {
            // Whole numbers up to 2^54, and near the edges of 10^15 and of 10^-7
            v = static_cast<double>(r >> (10 + (r >> 58) % 44));
            if (r & 2)
                v = std::nextafter(1e15, (r & 4) ? 0.0 : 2e15) + static_cast<double>((r >> 8) % 5);
            if (r & 8)
                v = std::nextafter(1e-7, (r & 4) ? 0.0 : 1.0) *
                    (1.0 + static_cast<double>((r >> 8) % 3));
        } else {
            v = static_cast<double>(static_cast<std::int64_t>(r % 20000001) - 10000000) /
                std::pow(10.0, static_cast<double>(r >> 60));
        }
        size_t n = qm::format_number_to(buf, v);
        std::string text(buf, n);
        if (std::isnan(v)) {
            EXPECT_EQ(text, "NaN");
            continue;
        }
        if (std::isinf(v)) {
            EXPECT_EQ(text, v < 0 ? "-inf" : "inf");
            continue;
        }
        ASSERT_EQ(text.find_first_of("eE+"), std::string::npos) << text;
        double back = 0;
        auto res = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(bits(back), bits(v)) << text;
        // Same significant digits as the shortest scientific form.
        char sci[40];
        char* end =
            std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific).ptr;
        std::string digits;
        for (char* p = sci; p < end && *p != 'e'; ++p)
            if (*p != '.') digits += *p;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        std::string mine;
        for (char c : text)
            if (c >= '0' && c <= '9') mine += c;
        mine.erase(0, std::min(mine.find_first_not_of('0'), mine.size()));
        while (mine.size() > 1 && mine.back() == '0') mine.pop_back();
        if (v != 0) {
            ASSERT_EQ(mine, digits) << text;
        }
    }
    EXPECT_EQ(qm::format_number(1e23), "1" + std::string(23, '0'));
    EXPECT_EQ(qm::format_number(-0.0), "-0");
    EXPECT_EQ(qm::format_number(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(qm::format_number(1e-7), "0.0000001");
    EXPECT_EQ(qm::format_number(123.456), "123.456");
    EXPECT_EQ(qm::format_number(-596.4014), "-596.4014");
    EXPECT_EQ(qm::format_number(1200.0), "1200");
    EXPECT_EQ(qm::format_number(0.1), "0.1");
    EXPECT_EQ(qm::format_number(999999999999999.0), "999999999999999");
    EXPECT_EQ(qm::format_number(1e15), "1000000000000000");
    EXPECT_EQ(qm::format_number(5e-324), "0." + std::string(323, '0') + "5");
}

// The number text agrees byte for byte with its earlier form on random doubles of every kind
// and on the edge cases of the element tree's tests. bench/number_text_check runs the same
// comparison on many more.
TEST(NumberText, FormatNumberMatchesItsEarlierForm) {
    char got[qm::MAX_NUMBER_TEXT];
    char want[qm::MAX_NUMBER_TEXT];
    auto same = [&](double v) {
        size_t n = qm::format_number_to(got, v);
        size_t m = qm_test::reference_format_number_to(want, v);
        return std::string(got, n) == std::string(want, m);
    };
    for (double v :
         {10.0, -45.0, 0.5, 0.1 + 0.2, 1.0 / 3.0, 123.456, 0.001, 1e16, 1e21, 1e23, 1e-7, -2.5,
          5e-324, 1.7976931348623157e308, -1.7976931348623157e308, 0.0, -0.0, std::nan(""),
          -std::nan(""), HUGE_VAL, -HUGE_VAL, 1e15, 1e17, 9007199254740992.0, 9007199254740993.0,
          9007199254740991.0, 123456789012345680000.0, 27021597764222976.0,
          // The borders of the exact 16- and 17-digit path: 2^-10 to 2^53, powers of
          // two (a closer lower neighbour), the scale steps at 0.1, 0.01 and 0.001.
          0.0009765625, std::nextafter(0.0009765625, 0.0), std::nextafter(0.0009765625, 1.0),
          std::nextafter(9007199254740992.0, 0.0), 4503599627370496.5, std::nextafter(0.1, 0.0),
          std::nextafter(0.01, 1.0), std::nextafter(0.001, 0.0), std::nextafter(1.0, 0.0),
          std::nextafter(1e15, 1e16), std::nextafter(1024.0, 0.0), -std::nextafter(2.0, 3.0)})
        EXPECT_TRUE(same(v)) << v;
    std::uint64_t seed = 23;
    for (int i = 0; i < 1000000; ++i) {
        double v = qm_test::sample_double(seed);
        ASSERT_TRUE(same(v)) << "bits " << bits(v) << " text " << qm::format_number(v);
    }
}

TEST(FormatNumber, ShortestDigitsLaidOutPositionally) {
    struct Case {
        double value;
        std::string text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {10.0, "10"},
        {-45.0, "-45"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0." + std::string(16, '3')},
        {123.456, "123.456"},
        {0.001, "0.001"},
        {1e16, "1" + zeros(16)},
        {1e21, "1" + zeros(21)},
        {1e23, "1" + zeros(23)},
        {1e-7, "0.0000001"},
        {-2.5, "-2.5"},
        {5e-324, "0." + zeros(323) + "5"},
        {DBL_MAX, "17976931348623157" + zeros(292)},
        {-DBL_MAX, "-17976931348623157" + zeros(292)},
        {0.0, "0"},
        {-0.0, "-0"},
        {nan, "NaN"},
        {std::copysign(nan, -1.0), "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qm::format_number(c.value), c.text) << "value " << c.value;
        // The attribute path shares the text.
        XmlNode node = XmlNode::create("n");
        node.set_attribute("v", c.value);
        EXPECT_EQ(node.attribute("v"), c.text);
    }
    EXPECT_EQ(qm::format_number(DBL_MAX).size(), 309u);
    EXPECT_EQ(qm::format_number(5e-324).size(), 326u);
}

} // namespace
