#include "entity_writer/spline_curve.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace qm {

CurveOrBreach SplineCurve::create(std::size_t degree, std::vector<dxf::Point2> control_points,
                                  std::vector<double> knots) {
    if (degree > MAX_SPLINE_DEGREE) {
        return CurveBreach{"Degree " + std::to_string(degree) +
                           " is above the highest supported, " + std::to_string(MAX_SPLINE_DEGREE)};
    }
    std::size_t n = control_points.size();
    if (n <= degree) return CurveBreach{"Too few control points for curve"};
    std::size_t expected = n + degree + 1;
    if (knots.size() != expected) {
        return CurveBreach{"Invalid number of knots, got " + std::to_string(knots.size()) +
                           ", expected " + std::to_string(expected)};
    }
    // Checked before sorting: a NaN would break the ordering the sort relies on.
    if (std::any_of(knots.begin(), knots.end(), [](double u) { return std::isnan(u); }))
        return CurveBreach{"Knot value is not a number"};
    for (const dxf::Point2& point : control_points) {
        for (double v : {point.x, point.y}) {
            double magnitude = std::fabs(v);
            // Zero and the values that are not finite are left to the range guard's rules.
            if (v == 0 || !std::isfinite(v)) continue;
            if (magnitude >= MIN_CONTROL_MAGNITUDE && magnitude <= MAX_CONTROL_MAGNITUDE) continue;
            // Shortest digits with an exponent: the positional form is what is too long.
            char digits[32];
            auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
            return CurveBreach{"Control point coordinate " + std::string(digits, end) +
                               " is outside the supported magnitudes, 1e-20 to 1e20"};
        }
    }
    // Stable, so that equal knots such as 0 and -0 keep their file order.
    std::stable_sort(knots.begin(), knots.end());
    return SplineCurve{degree, std::move(control_points), std::move(knots)};
}

ParameterRange parameter_range(const SplineCurve& curve) {
    return {curve.knots[curve.degree], curve.knots[curve.control_points.size()]};
}

namespace {
// De Boor's steps on d[0..p], in place: for each level r, α is difference over difference and
// each new d[j] uses the d[j + 1] of the level before, which the increasing j leaves untouched.
inline void de_boor_steps(dxf::Point2* d, std::size_t p, const double* u, std::size_t s, double t) {
    for (std::size_t r = 1; r <= p; ++r) {
        for (std::size_t j = 0; j <= p - r; ++j) {
            double low = u[s - p + j + r];
            double alpha = (t - low) / (u[s + 1 + j] - low);
            d[j].x = (1 - alpha) * d[j].x + alpha * d[j + 1].x;
            d[j].y = (1 - alpha) * d[j].y + alpha * d[j + 1].y;
        }
    }
}

// The same steps for a degree known when compiling, so that the loops unroll.
template <std::size_t P>
dxf::Point2 de_boor_fixed(const dxf::Point2* points, const double* u, std::size_t s, double t) {
    dxf::Point2 d[P + 1];
    for (std::size_t j = 0; j <= P; ++j) d[j] = points[s - P + j];
    de_boor_steps(d, P, u, s, t);
    return d[0];
}
} // namespace

dxf::Point2 evaluate_at(const SplineCurve& curve, double t, DeBoorWork& work) {
    const std::size_t p = curve.degree;
    const std::vector<double>& u = curve.knots;

    // The first knot above t ends the span; repeated knots are skipped, so the span found
    // has positive length.
    auto above = std::upper_bound(u.begin(), u.end(), t);
    std::size_t s = static_cast<std::size_t>(above - u.begin()) - 1;
    assert(s >= p && s < curve.control_points.size());

    // Most drawings' splines are cubic, some quadratic.
    if (p == 3) return de_boor_fixed<3>(curve.control_points.data(), u.data(), s, t);
    if (p == 2) return de_boor_fixed<2>(curve.control_points.data(), u.data(), s, t);

    dxf::Point2* d = work.small.data();
    if (p >= work.small.size()) {
        if (work.large.size() <= p) work.large.resize(p + 1);
        d = work.large.data();
    }
    for (std::size_t j = 0; j <= p; ++j) d[j] = curve.control_points[s - p + j];
    de_boor_steps(d, p, u.data(), s, t);
    return d[0];
}

} // namespace qm
