#pragma once
// The style of a primitive from the drawing's line types, lineweights and hatch patterns.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "entity_writer/primitive.h"

namespace qm {

// The linetype name that applies to an entity: its own, the layer's for BYLAYER (or no name),
// the block reference's for BYBLOCK. A missing layer or block name is CONTINUOUS. Names are
// compared without regard to case.
std::string_view resolve_linetype_name(std::string_view entity, std::string_view layer,
                                       std::string_view block_reference);

// The line style of a linetype. With a pattern (the 49 lengths of its LTYPE entry, possibly
// none) the pattern decides:
// - no gap (negative length) or no dash or dot → Normal: the line is drawn solid or not at all;
// - every dash short → Dotted; short and long dashes mixed → DashDotted; else Dashed.
// A dash is short when it is 0, or at most a quarter of the longest dash or of the longest gap,
// so the short dashes of CENTER and PHANTOM count as dots, as do the 0.5 dots some copies of the
// ISO patterns write in place of 0. Without a pattern (no table entry) the standard pattern of
// the name decides, with the "2" and "X2" variants; an unknown name is judged by the words in it
// (DASHDOT, CENTER, PHANTOM, DIVIDE, BORDER; then DOT; then DASH, HIDDEN), else Normal.
LineStyle line_style_for(std::string_view linetype_name,
                         std::optional<std::span<const double>> pattern);

inline constexpr std::int32_t LINEWEIGHT_BYLAYER = -1;
inline constexpr std::int32_t LINEWEIGHT_BYBLOCK = -2;
inline constexpr std::int32_t LINEWEIGHT_DEFAULT = -3;

// The lineweight (group 370, hundredths of a millimetre) that applies to an entity: absent or
// BYLAYER takes the layer's, BYBLOCK the block reference's. Nothing (the caller keeps its own
// thickness rule) when no value is given along the way, when it ends in DEFAULT (the drawing
// does not carry that setting) or in a value below 0 that has no meaning.
std::optional<std::int32_t> resolve_lineweight(std::optional<std::int32_t> entity,
                                               std::optional<std::int32_t> layer,
                                               std::optional<std::int32_t> block_reference);

// The line weight of a lineweight of 0 or more: up to 0.25 mm Thin (the usual default and
// finer, a one-pixel pen), up to 0.50 mm Normal, up to 1.00 mm Heavy, above Heaviest.
LineWeight line_weight_for(std::int32_t lineweight);

// One family of a hatch pattern's lines: its direction (53, degrees) and the offset from one
// line to the next (45/46), both as stored, already rotated and scaled.
struct PatternLine {
    double angle = 0;
    double offset_x = 0;
    double offset_y = 0;
};

// Lines closer than this (in element units, a pixel at the editor's 100 %) merge into an area.
inline constexpr double DENSE_PATTERN_SPACING = 1.0;

// The filling of a hatch: Solid for a solid fill (70 = 1 or the pattern SOLID) and for a
// pattern whose lines lie closer than DENSE_PATTERN_SPACING; otherwise the nearest of the
// horizontal, vertical and diagonal fillings to the first family's angle (52 when no family is
// given). The element's y axis points down but the editor draws the picture as CAD shows it,
// so a line rising to the right, 45 degrees, is BackDiagonal ("/") and 135 degrees is
// ForwardDiagonal ("\"). Each filling covers 45 degrees centred on its own; a bound between
// two goes to the next one counter-clockwise.
Filling hatch_filling(bool solid_fill, std::string_view pattern_name,
                      std::span<const PatternLine> lines, double pattern_angle);

} // namespace qm
