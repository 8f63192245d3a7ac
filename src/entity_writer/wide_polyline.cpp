#include "entity_writer/wide_polyline.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/curve_points.h"
#include "entity_writer/polygon.h"

namespace qm {

namespace {

// A width as CAD takes it: its size, nothing for a value that is not a number.
double usable_width(double w) {
    return std::isfinite(w) ? std::fabs(w) : 0;
}

Vec2 plus(Vec2 p, Vec2 v, double k) {
    return {p.x + v.x * k, p.y + v.y * k};
}

Vec2 sub(Vec2 p, Vec2 q) {
    return {p.x - q.x, p.y - q.y};
}

double dot(Vec2 u, Vec2 v) {
    return u.x * v.x + u.y * v.y;
}

double cross2(Vec2 u, Vec2 v) {
    return u.x * v.y - u.y * v.x;
}

// One segment's band in the polyline's own plane: its left and right edges from start to end,
// with the directions of the centre line at both ends.
struct Band {
    std::vector<Vec2> left, right;
    Vec2 start_direction, end_direction;
    Vec2 start_point, end_point;
    double start_half = 0, end_half = 0;
    bool wide = false;
};

Band straight_band(Vec2 p0, Vec2 p1, double h0, double h1) {
    Band band;
    const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const Vec2 d{(p1.x - p0.x) / length, (p1.y - p0.y) / length};
    const Vec2 n{-d.y, d.x};
    band.left = {plus(p0, n, h0), plus(p1, n, h1)};
    band.right = {plus(p0, n, -h0), plus(p1, n, -h1)};
    band.start_direction = band.end_direction = d;
    return band;
}

// The arc is cut so that its outer edge, under the map, stays within the curve tolerance.
Band arc_band(const BulgeArc& arc, double h0, double h1, const Affine2& m, double tolerance) {
    Band band;
    BulgeArc outer = arc;
    outer.radius += std::max(h0, h1);
    const std::size_t n = arc_segment_count(transformed(m, elliptic_arc(outer)), tolerance);
    const double turn = arc.sweep > 0 ? 1 : -1;
    band.left.reserve(n + 1);
    band.right.reserve(n + 1);
    for (std::size_t k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(n);
        const double a = (arc.from_angle + arc.sweep * t) * RADIANS_PER_DEGREE;
        const Vec2 radial{std::cos(a), std::sin(a)};
        const Vec2 p = plus(arc.centre, radial, arc.radius);
        const double h = h0 + (h1 - h0) * t;
        // Running counter-clockwise, the left side is towards the centre.
        band.left.push_back(plus(p, radial, -turn * h));
        band.right.push_back(plus(p, radial, turn * h));
        const Vec2 tangent{-radial.y * turn, radial.x * turn};
        if (k == 0) band.start_direction = tangent;
        if (k == n) band.end_direction = tangent;
    }
    return band;
}

std::optional<Vec2> meet(Vec2 p, Vec2 d, Vec2 q, Vec2 e) {
    const double c = cross2(d, e);
    if (std::fabs(c) < 1e-9) return std::nullopt;
    const double s = cross2({q.x - p.x, q.y - p.y}, e) / c;
    Vec2 r = plus(p, d, s);
    if (!std::isfinite(r.x) || !std::isfinite(r.y)) return std::nullopt;
    return r;
}

// Joins the end of `a` to the start of `b` at their shared vertex: each side's edges meet at
// the crossing of their lines. Where that lies too far, the inner side keeps its square ends
// (they overlap) and the outer side is bevelled: `b` begins at `a`'s corner.
void join(Band& a, Band& b) {
    const Vec2 vertex = a.end_point;
    const double reach = MITER_LIMIT * std::max(a.end_half, b.start_half);
    const bool left_turn = cross2(a.end_direction, b.start_direction) > 0;
    for (int side = 0; side < 2; ++side) {
        std::vector<Vec2>& edge_a = side == 0 ? a.left : a.right;
        std::vector<Vec2>& edge_b = side == 0 ? b.left : b.right;
        const bool outer = (side == 0) != left_turn;
        const auto m = meet(edge_a.back(), a.end_direction, edge_b.front(), b.start_direction);
        // An inner corner further back than the far end of a short segment would fold its
        // band over itself (a hole under the even-odd fill): there the square ends overlap.
        const bool folds = m && !outer &&
                           (dot(sub(*m, edge_a.front()), sub(edge_a.back(), edge_a.front())) <= 0 ||
                            dot(sub(edge_b.back(), *m), sub(edge_b.back(), edge_b.front())) <= 0);
        if (folds) continue;
        if (m && std::hypot(m->x - vertex.x, m->y - vertex.y) <= reach) {
            edge_a.back() = *m;
            edge_b.front() = *m;
        } else if (outer) {
            edge_b.insert(edge_b.begin(), edge_a.back());
        }
    }
}

void add_band(PrimitiveList& out, const Band& band, const Affine2& m, Style fill) {
    begin_polygon(out, true, fill);
    out.points.reserve(out.points.size() + band.left.size() + band.right.size());
    for (Vec2 p : band.left) {
        const Vec2 q = apply(m, p);
        out.points.push_back({q.x, flip(q.y)});
    }
    for (auto it = band.right.rbegin(); it != band.right.rend(); ++it) {
        const Vec2 q = apply(m, *it);
        out.points.push_back({q.x, flip(q.y)});
    }
    end_polygon(out);
}

} // namespace

std::vector<dxf::Point2> segment_widths(std::span<const dxf::Point2> vertex_widths,
                                        double constant_width, std::size_t vertex_count) {
    if (!vertex_widths.empty())
        return std::vector<dxf::Point2>(vertex_widths.begin(), vertex_widths.end());
    const double w = usable_width(constant_width);
    if (w == 0) return {};
    return std::vector<dxf::Point2>(vertex_count, dxf::Point2{w, w});
}

void add_wide_polyline(PrimitiveList& out, std::span<const dxf::Point2> vertices,
                       std::span<const double> bulges, std::span<const dxf::Point2> widths,
                       bool closed, const Affine2& m, double tolerance, Style style) {
    const std::size_t count = vertices.size();
    if (count < 2) return;
    const std::size_t segments = closed ? count : count - 1;
    std::vector<Band> bands;
    bands.reserve(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 p0{vertices[i].x, vertices[i].y};
        const dxf::Point2 q = vertices[(i + 1) % count];
        const Vec2 p1{q.x, q.y};
        // A segment of no length draws nothing and turns nothing.
        if (p0.x == p1.x && p0.y == p1.y) continue;
        const double h0 = i < widths.size() ? usable_width(widths[i].x) / 2 : 0;
        const double h1 = i < widths.size() ? usable_width(widths[i].y) / 2 : 0;
        const double bulge = i < bulges.size() ? bulges[i] : 0;
        const auto arc = bulge_arc(p0, p1, bulge);
        Band band = arc ? arc_band(*arc, h0, h1, m, tolerance) : straight_band(p0, p1, h0, h1);
        band.start_point = p0;
        band.end_point = p1;
        band.start_half = h0;
        band.end_half = h1;
        band.wide = h0 > 0 || h1 > 0;
        bands.push_back(std::move(band));
    }
    for (std::size_t i = 0; i + 1 < bands.size(); ++i)
        if (bands[i].wide && bands[i + 1].wide) join(bands[i], bands[i + 1]);
    if (closed && bands.size() > 2 && bands.back().wide && bands.front().wide)
        join(bands.back(), bands.front());

    Style fill = style;
    fill.line_weight = LineWeight::None;
    fill.line_style = LineStyle::Normal;
    fill.filling = Filling::Solid;
    // Segments without width are lines, a run of them one open polygon.
    std::vector<Vec2> run;
    const auto end_run = [&] {
        add_plane_polygon(out, run, false, style);
        run.clear();
    };
    for (const Band& band : bands) {
        if (band.wide) {
            end_run();
            add_band(out, band, m, fill);
            continue;
        }
        if (run.empty()) run.push_back(apply(m, band.left.front()));
        for (std::size_t k = 1; k < band.left.size(); ++k) run.push_back(apply(m, band.left[k]));
    }
    end_run();
}

} // namespace qm
