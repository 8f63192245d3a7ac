#include "entity_writer/hatch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "entity_writer/curve_points.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/polygon.h"
#include "entity_writer/spline_curve.h"
#include "entity_writer/styles.h"
#include "entity_writer/text_placement.h"

namespace qm {

namespace {

// An island covers what its hatch drew under it in the page's white, without an outline.
constexpr Style ISLAND_STYLE = {LineStyle::Normal, LineWeight::None, Filling::Solid,
                                ColorName::White};

// Points a spline edge is cut into per control point, and at most.
constexpr std::size_t SPLINE_STEPS_PER_POINT = 8;
constexpr std::size_t MAX_SPLINE_STEPS = 4096;
// Beyond this much work (points times paths) the nesting of the paths is not worked out.
constexpr std::size_t MAX_NESTING_WORK = 4'000'000;

void push_point(std::vector<Vec2>& out, Vec2 p) {
    if (!out.empty() && out.back().x == p.x && out.back().y == p.y) return;
    out.push_back(p);
}

double distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// An arc or elliptic edge from its stored angles. A clockwise edge keeps 360 less each angle
// and runs clockwise from the start to the end.
EllipticArc edge_arc(Vec2 centre, Vec2 u, Vec2 v, const dxf::HatchEdge& edge) {
    if (edge.counter_clockwise != 0) {
        EllipticArc arc = circle_arc(centre, 1, edge.start_angle, edge.end_angle);
        arc.u = u;
        arc.v = v;
        return arc;
    }
    EllipticArc arc = circle_arc(centre, 1, -edge.end_angle, -edge.start_angle);
    return {centre, u, v, arc.start + arc.span, -arc.span};
}

void append_spline_edge(std::vector<Vec2>& out, const dxf::HatchEdge& edge, const Affine2& map) {
    if (edge.control_points.empty()) {
        for (const dxf::Point2& p : edge.fit_points) push_point(out, apply(map, Vec2{p.x, p.y}));
        return;
    }
    // Weights are not applied: the curve is evaluated as its non-rational form.
    CurveOrBreach made =
        SplineCurve::create(static_cast<std::size_t>(std::max(edge.degree, 0)),
                            {edge.control_points.begin(), edge.control_points.end()},
                            {edge.knots.begin(), edge.knots.end()});
    const auto* curve = std::get_if<SplineCurve>(&made);
    if (curve == nullptr) {
        for (const dxf::Point2& p : edge.control_points)
            push_point(out, apply(map, Vec2{p.x, p.y}));
        return;
    }
    const ParameterRange range = parameter_range(*curve);
    const std::size_t steps = std::clamp<std::size_t>(
        SPLINE_STEPS_PER_POINT * edge.control_points.size(), 2, MAX_SPLINE_STEPS);
    DeBoorWork work;
    for (std::size_t i = 0; i <= steps; ++i) {
        const dxf::Point2 p =
            i == steps
                ? curve->control_points.back()
                : evaluate_at(*curve,
                              range.start + (range.end - range.start) * double(i) / double(steps),
                              work);
        push_point(out, apply(map, Vec2{p.x, p.y}));
    }
}

// The outline of one boundary path on the drawing plane, as a closed polygon's points.
std::vector<Vec2> path_points(const dxf::HatchPath& path, const Affine2& map) {
    std::vector<Vec2> points;
    if ((path.flags & 2) != 0) {
        // A boundary always closes, whatever its flag says.
        append_polyline_points(points, bulge_vertices(path.vertices, path.bulges), true, map);
        return points;
    }
    std::vector<Vec2> piece;
    for (const dxf::HatchEdge& edge : path.edges) {
        piece.clear();
        const Vec2 first{edge.x1, edge.y1};
        switch (edge.type) {
        case 1:
            piece.push_back(apply(map, first));
            piece.push_back(apply(map, Vec2{edge.x2, edge.y2}));
            break;
        case 2:
            append_arc_points(
                piece, transformed(map, edge_arc(first, {edge.radius, 0}, {0, edge.radius}, edge)),
                CURVE_TOLERANCE);
            break;
        case 3: {
            const Vec2 major{edge.x2, edge.y2};
            const Vec2 minor{-major.y * edge.radius, major.x * edge.radius};
            append_arc_points(piece, transformed(map, edge_arc(first, major, minor, edge)),
                              CURVE_TOLERANCE);
            break;
        }
        case 4:
            append_spline_edge(piece, edge, map);
            break;
        default:
            break;
        }
        // Writers do not all keep the edges head to tail: an edge whose far end meets the
        // loop so far is taken backwards.
        if (!points.empty() && !piece.empty() &&
            distance(points.back(), piece.back()) < distance(points.back(), piece.front()))
            std::reverse(piece.begin(), piece.end());
        for (Vec2 p : piece) push_point(points, p);
    }
    // The loop's last point meets its first.
    if (points.size() > 1 && points.front().x == points.back().x &&
        points.front().y == points.back().y)
        points.pop_back();
    return points;
}

// Even-odd test of a point against a closed polygon.
bool inside(Vec2 p, const std::vector<Vec2>& polygon) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

} // namespace

void draw_hatch(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::HatchFields>(entity.fields);
    const Affine2 map = entity_plane_map(entity.common, context);

    std::vector<std::vector<Vec2>> outlines;
    std::size_t point_count = 0;
    for (const dxf::HatchPath& path : f.paths) {
        std::vector<Vec2> points = path_points(path, map);
        if (points.size() < 3) continue;
        point_count += points.size();
        outlines.push_back(std::move(points));
    }
    if (outlines.empty()) return;

    // How many other paths hold each path: odd ones are islands.
    std::vector<std::size_t> depth(outlines.size(), 0);
    if (f.style != 2 && point_count * outlines.size() <= MAX_NESTING_WORK)
        for (size_t i = 0; i < outlines.size(); ++i)
            for (size_t j = 0; j < outlines.size(); ++j)
                if (i != j && inside(outlines[i].front(), outlines[j])) ++depth[i];

    const EntityLooks looks = entity_looks(entity.common, context);
    std::vector<PatternLine> lines;
    for (const dxf::HatchPatternLine& line : f.pattern_lines)
        lines.push_back({line.angle, line.offset_x, line.offset_y});
    const Style fill_style = {looks.line_style, LineWeight::None,
                              hatch_filling(f.solid == 1, f.pattern, lines, f.pattern_angle),
                              looks.color_name};

    // Outer paths first, then what lies in them, so an island covers its surroundings.
    std::vector<size_t> order(outlines.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return depth[a] < depth[b]; });
    for (size_t i : order) {
        if (f.style == 1 && depth[i] > 0) continue;
        const bool island = f.style == 0 && depth[i] % 2 == 1;
        add_plane_polygon(out, outlines[i], true, island ? ISLAND_STYLE : fill_style);
    }
}

} // namespace qm
