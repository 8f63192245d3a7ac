/*
 * Replaces the %% codes of a drawing text in one left-to-right pass; special_code_symbol supplies
 * the symbols, and its empty result tells decode_special_codes to try the percent sign and the
 * dropped codes next.
 */
#include "entity_writer/text_codes.h"

namespace qm {

namespace {

constexpr std::string_view DEGREE = "\u00B0";
constexpr std::string_view PLUS_MINUS = "\u00B1";
constexpr std::string_view DIAMETER = "\u2300";

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string_view special_code_symbol(char letter) {
    switch (lower(letter)) {
    case 'd':
        return DEGREE;
    case 'p':
        return PLUS_MINUS;
    case 'c':
        return DIAMETER;
    default:
        return {};
    }
}

std::string decode_special_codes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A code needs a character after both signs, so a "%%" at the very end is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%') {
            const char code = text[i + 2];
            if (!special_code_symbol(code).empty()) {
                out += special_code_symbol(code);
                i += 3;
                continue;
            }
            if (code == '%') {
                out += '%';
                i += 3;
                continue;
            }
            if (lower(code) == 'u' || lower(code) == 'o') {
                i += 3;
                continue;
            }
        }
        // One byte is copied at a time, so in "%%065" the second sign is examined again.
        out += text[i++];
    }
    return out;
}

} // namespace qm
