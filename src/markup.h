#pragma once
// What a byte of a value becomes in the element's markup.

#include <array>
#include <string_view>

namespace qm {

inline constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD"; // U+FFFD

// The five characters markup gives a meaning become their entity references. The control
// characters XML forbids (every one below 0x20 but tab, line feed and carriage return) become
// U+FFFD: copied, they would leave a file no XML reader opens. Empty: the byte is copied.
// 0xEF, which leads U+FFFE and U+FFFF (also forbidden), maps to itself: the writer looks at
// the bytes after it.
inline constexpr std::array<std::string_view, 256> MARKUP_REPLACEMENT = [] {
    std::array<std::string_view, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            table[static_cast<size_t>(c)] = REPLACEMENT_CHARACTER;
    table[0xEF] = "\xEF";
    table['&'] = "&amp;";
    table['"'] = "&quot;";
    table['\''] = "&apos;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    return table;
}();

// The longest replacement.
inline constexpr size_t MAX_MARKUP_REPLACEMENT = 6;

} // namespace qm
