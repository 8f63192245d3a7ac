#pragma once
// The scale that puts a drawing's terminals on the editor's grid: the drawing's unit says how
// large it is, a short ladder of round factors on top of that picks one under which every
// terminal lies a whole number of grid steps from the hotspot.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "dxf/field_table.h"

namespace qm {

// Element units per millimetre tried, smallest first: 1, 2, 2.5, 4, 5, their tenths and tens.
inline constexpr std::array<double, 16> SCALE_LADDER = {0.1, 0.2, 0.25, 0.4, 0.5, 1,  2,  2.5,
                                                        4,   5,   10,   20,  25,  40, 50, 100};

// The drawing's unit in millimetres ($INSUNITS), so that a millimetre becomes an element unit.
// Unitless, absent and unknown codes give 1: the numbers are kept as they are.
double insunits_scale(std::int16_t insunits);

enum class ScaleOutcome {
    Chosen,      // a factor of the ladder puts every terminal on the grid
    NoneFits,    // none does; the unit's scale is kept
    NoTerminals, // nothing to put on the grid; the unit's scale is kept
};

struct ScaleChoice {
    ScaleOutcome outcome = ScaleOutcome::NoTerminals;
    double scale = 1; // element units per drawing unit: the unit's scale times the factor
};

// The smallest unit_scale * factor, factor from the ladder, under which every terminal's
// offset from the hotspot (the drawing's origin when none is given) is a multiple of 10
// element units along both axes, to within a millionth of a unit (a millionth of a millionth
// of the offset for terminals so far out that a double's own rounding is coarser). Positions
// are in drawing units; a unit scale that is not a positive number fits nothing.
ScaleChoice choose_scale(double unit_scale, std::span<const dxf::Point2> terminals,
                         std::optional<dxf::Point2> hotspot = std::nullopt);

} // namespace qm
