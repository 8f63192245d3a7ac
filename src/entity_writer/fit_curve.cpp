#include "entity_writer/fit_curve.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The second derivatives at the knots of the natural cubic spline through values `y` at
// parameters whose steps are `h` (all > 0): the tridiagonal system by the Thomas algorithm.
std::vector<double> second_derivatives(const std::vector<double>& h, const std::vector<double>& y) {
    const std::size_t n = y.size();
    std::vector<double> m(n, 0.0);
    if (n < 3) return m;
    std::vector<double> diag(n, 0.0), rhs(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        diag[i] = 2 * (h[i - 1] + h[i]);
        rhs[i] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
    }
    // Forward sweep over the inner rows; the first inner row has no left neighbour (M0 = 0).
    for (std::size_t i = 2; i + 1 < n; ++i) {
        const double w = h[i - 1] / diag[i - 1];
        diag[i] -= w * h[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    for (std::size_t i = n - 2; i >= 1; --i) {
        const double right = i + 2 < n ? h[i] * m[i + 1] : 0.0;
        m[i] = (rhs[i] - right) / diag[i];
    }
    return m;
}

// S(t) on the span [0, h] between values y0, y1 with second derivatives m0, m1.
double on_span(double t, double h, double y0, double y1, double m0, double m1) {
    const double s = h - t;
    return (m0 * s * s * s + m1 * t * t * t) / (6 * h) + (y0 / h - m0 * h / 6) * s +
           (y1 / h - m1 * h / 6) * t;
}

} // namespace

void append_fit_curve_points(std::vector<Vec2>& out, std::span<const dxf::Point2> fit, bool closed,
                             const Affine2& m, double tolerance) {
    std::vector<Vec2> p;
    p.reserve(fit.size() + 1);
    for (const dxf::Point2& q : fit) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        if (p.empty() || p.back().x != q.x || p.back().y != q.y) p.push_back({q.x, q.y});
    }
    if (closed && p.size() > 2 && (p.front().x != p.back().x || p.front().y != p.back().y))
        p.push_back(p.front());
    if (p.empty()) return;

    std::vector<double> h, xs, ys;
    for (std::size_t i = 0; i < p.size(); ++i) {
        xs.push_back(p[i].x);
        ys.push_back(p[i].y);
        if (i > 0) h.push_back(std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y));
    }
    // A chord too long for a double leaves the points as they are, joined straight.
    bool usable =
        std::all_of(h.begin(), h.end(), [](double v) { return v > 0 && std::isfinite(v); });
    std::vector<double> mx = usable ? second_derivatives(h, xs) : std::vector<double>(p.size());
    std::vector<double> my = usable ? second_derivatives(h, ys) : std::vector<double>(p.size());

    // A cubic's chord strays at most h^2 |S''| / 8 from it, and |S''| is largest at an end of
    // the span.
    const double stretch = max_stretch(m);
    std::vector<std::size_t> steps(h.size(), 1);
    double total = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const double bend = std::max(std::hypot(mx[i], my[i]), std::hypot(mx[i + 1], my[i + 1]));
        const double need =
            tolerance > 0 ? h[i] * std::sqrt(bend * stretch / (8 * tolerance)) : HUGE_VAL;
        const double capped =
            std::isfinite(need) || !(tolerance > 0)
                ? std::clamp(std::ceil(need), 1.0, static_cast<double>(MAX_SPAN_SEGMENTS))
                : 1.0;
        steps[i] = static_cast<std::size_t>(capped);
        total += capped - 1;
    }
    // Over the budget, every span gives up the same share of its extra chords.
    if (total > static_cast<double>(MAX_CURVE_SEGMENTS)) {
        const double share = static_cast<double>(MAX_CURVE_SEGMENTS) / total;
        for (std::size_t& n : steps)
            n = 1 + static_cast<std::size_t>(static_cast<double>(n - 1) * share);
    }

    out.push_back(apply(m, p[0]));
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        for (std::size_t k = 1; k < steps[i]; ++k) {
            const double t = h[i] * static_cast<double>(k) / static_cast<double>(steps[i]);
            out.push_back(apply(m, {on_span(t, h[i], xs[i], xs[i + 1], mx[i], mx[i + 1]),
                                    on_span(t, h[i], ys[i], ys[i + 1], my[i], my[i + 1])}));
        }
        out.push_back(apply(m, p[i + 1]));
    }
}

} // namespace qm
