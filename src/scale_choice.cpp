#include "scale_choice.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr double GRID = 10;

// Millimetres per unit of each $INSUNITS code from 1 on; the US survey units (21 to 24) are
// 1200/3937 m to the foot.
constexpr std::array<double, 24> MILLIMETRES = {
    25.4,                  // 1 inch
    304.8,                 // 2 foot
    1609344,               // 3 mile
    1,                     // 4 millimetre
    10,                    // 5 centimetre
    1000,                  // 6 metre
    1e6,                   // 7 kilometre
    2.54e-5,               // 8 microinch
    0.0254,                // 9 mil
    914.4,                 // 10 yard
    1e-7,                  // 11 angstrom
    1e-6,                  // 12 nanometre
    1e-3,                  // 13 micrometre
    100,                   // 14 decimetre
    1e4,                   // 15 decametre
    1e5,                   // 16 hectometre
    1e12,                  // 17 gigametre
    1.495978707e14,        // 18 astronomical unit
    9.4607304725808e18,    // 19 light year
    3.0856775814913673e19, // 20 parsec
    1200000.0 / 3937,      // 21 US survey foot
    1200000.0 / 3937 / 12, // 22 US survey inch
    3600000.0 / 3937,      // 23 US survey yard
    6336000000.0 / 3937,   // 24 US survey mile
};

bool on_grid(double offset) {
    if (!std::isfinite(offset)) return false;
    double tolerance = std::max(1e-6, std::fabs(offset) * 1e-12);
    return std::fabs(offset - std::round(offset / GRID) * GRID) <= tolerance;
}

bool all_on_grid(double scale, std::span<const dxf::Point2> terminals, dxf::Point2 hotspot) {
    return std::all_of(terminals.begin(), terminals.end(), [&](const dxf::Point2& t) {
        return on_grid((t.x - hotspot.x) * scale) && on_grid((t.y - hotspot.y) * scale);
    });
}

} // namespace

double insunits_scale(std::int16_t insunits) {
    if (insunits < 1 || insunits > static_cast<std::int16_t>(MILLIMETRES.size())) return 1;
    return MILLIMETRES[static_cast<size_t>(insunits - 1)];
}

ScaleChoice choose_scale(double unit_scale, std::span<const dxf::Point2> terminals,
                         std::optional<dxf::Point2> hotspot) {
    // Without terminals every factor would do, and the smallest would shrink the symbol for
    // nothing: the unit's own scale is kept.
    if (terminals.empty()) return {ScaleOutcome::NoTerminals, unit_scale};
    if (!(unit_scale > 0 && std::isfinite(unit_scale))) return {ScaleOutcome::NoneFits, unit_scale};
    dxf::Point2 from = hotspot.value_or(dxf::Point2{});
    for (double factor : SCALE_LADDER) {
        // A tenth is taken by dividing, which keeps a round unit's digits round: an inch's
        // tenth is 2.54, not 2.5400000000000005.
        double scale = factor < 1 ? unit_scale * (factor * 10) / 10 : unit_scale * factor;
        if (all_on_grid(scale, terminals, from)) return {ScaleOutcome::Chosen, scale};
    }
    return {ScaleOutcome::NoneFits, unit_scale};
}

} // namespace qm
