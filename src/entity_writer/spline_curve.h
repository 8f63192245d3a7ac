#pragma once
// A non-rational B-spline curve in the plane, evaluated by de Boor's algorithm.

#include <array>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "dxf/entity.h"

namespace qm {

// The text naming a precondition the curve's input breaks.
struct CurveBreach {
    std::string text;
};

struct SplineCurve;
using CurveOrBreach = std::variant<SplineCurve, CurveBreach>;

// The highest degree a curve may have. Each sample costs the square of the degree, and a
// drawing can pack a great many short curves of the highest degree it is let through: at this
// limit their evaluation takes some tens of times an ordinary drawing's conversion at most
// (the benchmark's spline table shows it), while real drawings use degrees up to about 10.
inline constexpr std::size_t MAX_SPLINE_DEGREE = 64;

// The magnitudes a finite, non-zero control-point coordinate may have. Every sample is written
// out in full, without an exponent: a coordinate near 1e-300 or 1e300 gives samples of some
// 300 characters, and a drawing of short curves made of them would write a thousand times its
// size. Within these bounds a sample takes at most about 60; drawings are nowhere near them.
inline constexpr double MIN_CONTROL_MAGNITUDE = 1e-20;
inline constexpr double MAX_CONTROL_MAGNITUDE = 1e20;

// Holds n > p control points and m = n + p + 1 knots, sorted ascending, p <= MAX_SPLINE_DEGREE.
struct SplineCurve {
    std::size_t degree = 0;
    std::vector<dxf::Point2> control_points;
    std::vector<double> knots;

    // Checks p <= MAX_SPLINE_DEGREE, then n > p, then m = n + p + 1, then that no knot is
    // NaN, then the magnitude of every finite control-point coordinate, and sorts the knots.
    static CurveOrBreach create(std::size_t degree, std::vector<dxf::Point2> control_points,
                                std::vector<double> knots);
};

struct ParameterRange {
    double start = 0;
    double end = 0;
};

// (u[p], u[n]).
ParameterRange parameter_range(const SplineCurve& curve);

// Room for the p + 1 points de Boor's algorithm works on: on the stack for usual degrees,
// otherwise allocated on first use and reused for every later sample.
struct DeBoorWork {
    std::array<dxf::Point2, 16> small{};
    std::vector<dxf::Point2> large;
};

// The point of the curve at t, for u[p] <= t < u[n]. Allocates nothing once `work` has served
// the curve's degree.
dxf::Point2 evaluate_at(const SplineCurve& curve, double t, DeBoorWork& work);

} // namespace qm
