#include <gtest/gtest.h>

#include <string>

#include "utf8.h"

TEST(IsValidUtf8, Cases) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii\t\n", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\x80", false},            // stray continuation byte
        {"\xC3", false},            // cut short
        {"\xE2\x82", false},
        {"\xC3(", false},            // not a continuation byte
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\x80", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},
        {"\xFF", false},
    };
    for (const Case& c : cases) EXPECT_EQ(qm::is_valid_utf8(c.bytes), c.valid) << c.bytes;
    // ASCII is checked eight bytes at a time: every case gives the same answer at every
    // offset from the start and from the end of a longer text.
    for (const Case& c : cases)
        for (size_t before = 0; before <= 17; ++before)
            for (size_t after : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}}) {
                std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'b');
                EXPECT_EQ(qm::is_valid_utf8(text), c.valid) << before << " " << after;
            }
}
