#pragma once
// How large the editor draws a text: the point size that makes its capitals as tall as the
// drawing's text height, and an estimate of the text's width for alignment, wrapping and the
// frame.
//
// The estimate is made for the element's font, a narrow sans face (Arial Narrow): per character
// the advance of the common sans metrics, condensed to 82 %, in units of the capital height.
// Lower-case letters average about 0.56 x height, capitals about 0.78 x height.
// Characters outside ASCII take a digit's advance, wide East Asian ones a full em, combining
// marks and control characters none, a tab four spaces.

#include <string>
#include <string_view>

namespace qm {

// Capitals of the font reach this share of its em (1467 of 2048 font units).
inline constexpr double CAP_HEIGHT_EM = 1467.0 / 2048.0;

// The editor draws an em of P points as P x 4/3 element units at 100 %, so capitals as tall as
// the text height (which is the capital height) need height / (CAP_HEIGHT_EM x 4/3) points:
// about 1.047 points per unit of height.
inline constexpr double POINTS_PER_HEIGHT = 1.0 / (CAP_HEIGHT_EM * 4.0 / 3.0);

// The font's family, which the width estimate describes.
inline constexpr std::string_view ELEMENT_FONT_FAMILY = "Arial Narrow";

// Estimated advance width of the UTF-8 text in element units, for a capital height of height;
// malformed bytes count as one character each.
double estimated_text_width(std::string_view text_utf8, double height);

// The point size for the height, to three significant digits, kept within the sizes the editor
// draws: a height that is not a positive finite number gives the smallest.
inline constexpr double SMALLEST_POINT_SIZE = 0.01;
inline constexpr double LARGEST_POINT_SIZE = 100000;
double font_point_size(double height);
// A point size to the same three significant digits, within the same range.
double rounded_point_size(double points);

// "<family>,<point size>,-1,5,0,0,0,0,0,0,normal" with the fractional point size of the height.
std::string fractional_font_text(std::string_view family, double height);

} // namespace qm
