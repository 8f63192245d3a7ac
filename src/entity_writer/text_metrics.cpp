#include "entity_writer/text_metrics.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "number_text.h"
#include "utf8.h"

namespace qm {

namespace {

// Advances of ASCII 32 to 126 in thousandths of an em, in the common sans metrics.
constexpr std::uint16_t ASCII_ADVANCE[95] = {
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278, // space - /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // 0 - 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : - @
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                // A - M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                // N - Z
    278, 278, 278, 469, 556, 333,                                                    // [ - `
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                // a - m
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                // n - z
    334, 260, 334, 584,                                                              // { - ~
};

constexpr double NARROW = 0.82;
constexpr double DIGIT_ADVANCE = 556;
constexpr double SPACE_ADVANCE = 278;

bool is_wide(std::uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// The advance of one character in thousandths of an em, after condensing.
double advance(std::uint32_t cp) {
    if (cp >= 32 && cp <= 126) return ASCII_ADVANCE[cp - 32] * NARROW;
    if (cp == '\t') return 4 * SPACE_ADVANCE * NARROW;
    if (cp < 32 || (cp >= 0x7F && cp < 0xA0)) return 0;
    if (cp >= 0x0300 && cp <= 0x036F) return 0;
    if (cp == 0xA0) return SPACE_ADVANCE * NARROW;
    if (cp == 0xB0) return 400 * NARROW; // degree
    if (cp == 0xB1) return 584 * NARROW; // plus-minus
    if (is_wide(cp)) return 1000;
    return DIGIT_ADVANCE * NARROW;
}

} // namespace

double estimated_text_width(std::string_view text_utf8, double height) {
    double thousandths = 0;
    for (size_t i = 0, length = 1; i < text_utf8.size(); i += length)
        thousandths += advance(next_code_point(text_utf8, i, length));
    return thousandths / 1000.0 / CAP_HEIGHT_EM * height;
}

double font_point_size(double height) {
    return rounded_point_size(height * POINTS_PER_HEIGHT);
}

double rounded_point_size(double size) {
    if (!std::isfinite(size) || !(size > SMALLEST_POINT_SIZE)) return SMALLEST_POINT_SIZE;
    if (size >= LARGEST_POINT_SIZE) return LARGEST_POINT_SIZE;
    // Three significant digits: the capitals stay within half a percent of the height.
    // Powers of ten by multiplication are exact, so the quotient is the double nearest to the
    // rounded decimal and prints as its three digits.
    const int exponent = static_cast<int>(std::floor(std::log10(size)));
    double scale = 1;
    for (int k = 0; k < std::abs(exponent - 2); ++k) scale *= 10;
    if (exponent <= 2) return std::round(size * scale) / scale;
    return std::round(size / scale) * scale;
}

std::string fractional_font_text(std::string_view family, double height) {
    std::string text(family);
    text += ',';
    text += format_number(font_point_size(height));
    text += ",-1,5,0,0,0,0,0,0,normal";
    return text;
}

} // namespace qm
