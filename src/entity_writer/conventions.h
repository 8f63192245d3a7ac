#pragma once
// Conventions every primitive writer follows: the axis flip, the two styles of the plain run
// and the weight rule that picks one.

#include <cmath>

#include "entity_writer/primitive.h"

namespace qm {

// Solid black outlines without fill, of the normal and the thin pen.
inline constexpr Style STYLE_NORMAL = {.line_weight = LineWeight::Normal};
inline constexpr Style STYLE_THIN = {.line_weight = LineWeight::Thin};

// The doubles nearest to one tenth and one half.
inline constexpr double THRESHOLD_TENTH = 0.1;
inline constexpr double THRESHOLD_HALF = 0.5;

// The drawing's Y axis points up, the element's down. The sign bit is inverted rather than
// subtracting from zero, so a Y of 0 becomes -0.
inline double flip(double y) {
    return std::copysign(y, std::signbit(y) ? 1.0 : -1.0);
}

// STYLE_NORMAL only for a thickness strictly above the threshold; NaN gives STYLE_THIN.
inline Style style_for_thickness(double thickness, double threshold) {
    return thickness > threshold ? STYLE_NORMAL : STYLE_THIN;
}

} // namespace qm
