#include "entity_writer/hatch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "entity_writer/curve_points.h"
#include "entity_writer/drawing_tables.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/polygon.h"
#include "entity_writer/spline_curve.h"
#include "entity_writer/styles.h"
#include "entity_writer/text_placement.h"

namespace qm {

namespace {

// Points a spline edge is cut into per control point, and at most.
constexpr std::size_t SPLINE_STEPS_PER_POINT = 8;
constexpr std::size_t MAX_SPLINE_STEPS = 4096;
// Beyond this many edge tests the nesting of the paths is not worked out.
constexpr std::size_t MAX_NESTING_WORK = 40'000'000;
// A path whose box covers more cells of the nesting grid than this is tested against every
// point rather than filed in each cell.
constexpr std::size_t MAX_CELLS_PER_PATH = 16;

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
std::vector<Vec2> path_points(const dxf::HatchPath& path, const Affine2& map, const Transform& t,
                              PrimitiveList& out) {
    std::vector<Vec2> points;
    if ((path.flags & 2) != 0) {
        // A boundary always closes, whatever its flag says.
        if (!append_polyline_points(points, bulge_vertices(path.vertices, path.bulges), true, map,
                                    t.tolerance, t.max_points))
            out.over_limit = true;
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
                t.tolerance);
            break;
        case 3: {
            const Vec2 major{edge.x2, edge.y2};
            const Vec2 minor{-major.y * edge.radius, major.x * edge.radius};
            append_arc_points(piece, transformed(map, edge_arc(first, major, minor, edge)),
                              t.tolerance);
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

struct Bounds {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool holds(Vec2 p) const {
        return p.x >= min_x && p.x <= max_x && p.y >= min_y && p.y <= max_y;
    }
};

Bounds bounds_of(const std::vector<Vec2>& points) {
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (Vec2 p : points) {
        b.min_x = std::min(b.min_x, p.x);
        b.max_x = std::max(b.max_x, p.x);
        b.min_y = std::min(b.min_y, p.y);
        b.max_y = std::max(b.max_y, p.y);
    }
    return b;
}

// How many of the other paths hold each path's first point; all none when the paths are not
// finite or nest too deeply to work out. Each path is filed in the cells of a grid its box
// covers, so that a point is tested only against the paths around it: paths side by side
// take time in proportion to their number, not its square.
std::vector<std::size_t> nesting_depths(const std::vector<std::vector<Vec2>>& rings) {
    const std::size_t n = rings.size();
    std::vector<std::size_t> depth(n, 0);
    if (n < 2) return depth;
    std::vector<Bounds> boxes;
    boxes.reserve(n);
    for (const auto& ring : rings) boxes.push_back(bounds_of(ring));
    Bounds all = boxes[0];
    for (const Bounds& b : boxes) {
        all.min_x = std::min(all.min_x, b.min_x);
        all.max_x = std::max(all.max_x, b.max_x);
        all.min_y = std::min(all.min_y, b.min_y);
        all.max_y = std::max(all.max_y, b.max_y);
    }
    const double width = all.max_x - all.min_x, height = all.max_y - all.min_y;
    if (!std::isfinite(width) || !std::isfinite(height)) return depth;
    const std::size_t side =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(double(n))), 1, 2048);
    const double cell_w = width > 0 ? width / double(side) : 1;
    const double cell_h = height > 0 ? height / double(side) : 1;
    const auto column = [&](double x) {
        return std::min(side - 1,
                        static_cast<std::size_t>(std::max(0.0, (x - all.min_x) / cell_w)));
    };
    const auto row = [&](double y) {
        return std::min(side - 1,
                        static_cast<std::size_t>(std::max(0.0, (y - all.min_y) / cell_h)));
    };
    std::vector<std::vector<std::uint32_t>> cells(side * side);
    std::vector<std::uint32_t> large;
    for (std::size_t i = 0; i < n; ++i) {
        const Bounds& b = boxes[i];
        const std::size_t c0 = column(b.min_x), c1 = column(b.max_x);
        const std::size_t r0 = row(b.min_y), r1 = row(b.max_y);
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > MAX_CELLS_PER_PATH) {
            large.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (std::size_t r = r0; r <= r1; ++r)
            for (std::size_t c = c0; c <= c1; ++c)
                cells[r * side + c].push_back(static_cast<std::uint32_t>(i));
    }
    std::size_t work = 0;
    const auto test = [&](std::size_t i, std::uint32_t j) {
        const Vec2 p = rings[i].front();
        if (j == i || !boxes[j].holds(p)) return;
        work += rings[j].size();
        if (inside(p, rings[j])) ++depth[i];
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = rings[i].front();
        for (std::uint32_t j : cells[row(p.y) * side + column(p.x)]) test(i, j);
        for (std::uint32_t j : large) test(i, j);
        if (work > MAX_NESTING_WORK) return std::vector<std::size_t>(n, 0);
    }
    return depth;
}

// The paths as one polygon: each closed on its first point, every path after the first
// reached from the first one's start and left back to it, so that each bridge runs there
// and back and adds nothing to the even-odd fill. Holes stay holes, whatever lies under them.
void add_rings_polygon(PrimitiveList& out, const std::vector<const std::vector<Vec2>*>& rings,
                       Style style) {
    if (rings.size() == 1) return add_plane_polygon(out, *rings[0], true, style);
    std::vector<Vec2> joined;
    const Vec2 start = rings[0]->front();
    for (std::size_t i = 0; i < rings.size(); ++i) {
        joined.insert(joined.end(), rings[i]->begin(), rings[i]->end());
        joined.push_back(rings[i]->front());
        if (i > 0) joined.push_back(start);
    }
    add_plane_polygon(out, joined, true, style);
    out.items.back().rings = true;
}

// A pattern as lines: each family's lines through base + k·offset along its angle, cut where
// they run inside the rings (even-odd), and dashed from their own base point on. All in the
// drawing plane: the map takes a family to lines that stay parallel, and `t` along a line
// stays the pattern's own length.
struct PatternFamily {
    Vec2 base;         // of line 0, on the plane
    Vec2 along;        // the image of the unit direction: t = 1 is one pattern unit
    Vec2 step;         // from one line to the next
    double across = 0; // the normal's product with step: 0 for one line alone
    std::span<const double> dashes;
    double period = 0; // the dashes' total length
};

Vec2 minus(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
double dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

// Where line k of the family crosses the rings, as t values in increasing order.
struct Crossing {
    double k;
    double t;
};

class PatternDrawer {
  public:
    PatternDrawer(const std::vector<const std::vector<Vec2>*>& rings, std::uint64_t budget,
                  PrimitiveList& out, Style style)
        : rings_(rings), budget_(budget), out_(out), style_(style) {}

    // False, with nothing added, when the lines would exceed the budget.
    bool draw(const PatternFamily& family) {
        const Vec2 normal{-family.along.y, family.along.x};
        crossings_.clear();
        std::uint64_t count = 0;
        for (const auto* ring : rings_) {
            for (std::size_t i = 0, j = ring->size() - 1; i < ring->size(); j = i++) {
                const Vec2 p = (*ring)[j], q = (*ring)[i];
                const double sp = line_index(family, normal, p), sq = line_index(family, normal, q);
                if (!std::isfinite(sp) || !std::isfinite(sq)) return false;
                // Lines k with the ends on either side, an end on a line counted below it:
                // a line along a boundary edge below the area is drawn, as CAD draws it.
                const double first = std::ceil(std::min(sp, sq));
                const double last = std::ceil(std::max(sp, sq)) - 1;
                if (last < first) continue;
                // Past 2^52 a line's number no longer steps by one.
                if (std::fabs(first) > 0x1p52 || std::fabs(last) > 0x1p52) return false;
                count += static_cast<std::uint64_t>(last - first) + 1;
                if (count > 2 * budget_) return false;
                for (double k = first; k <= last; ++k) {
                    const double share = (k - sp) / (sq - sp);
                    const Vec2 x{p.x + (q.x - p.x) * share, p.y + (q.y - p.y) * share};
                    crossings_.push_back({k, t_of(family, x, k)});
                }
            }
        }
        std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) {
            return a.k < b.k || (a.k == b.k && a.t < b.t);
        });
        const std::size_t start = out_.items.size();
        std::uint64_t made = 0;
        for (std::size_t i = 0; i + 1 < crossings_.size(); ++i) {
            const Crossing a = crossings_[i], b = crossings_[i + 1];
            if (a.k != b.k) continue;
            ++i; // pairs: in, out
            if (!dash(family, a.k, a.t, b.t, made)) {
                out_.items.resize(start);
                return false;
            }
        }
        budget_ -= made;
        return true;
    }

  private:
    static double line_index(const PatternFamily& f, Vec2 normal, Vec2 p) {
        return dot(normal, minus(p, f.base)) / f.across;
    }
    static double t_of(const PatternFamily& f, Vec2 x, double k) {
        const Vec2 origin{f.base.x + k * f.step.x, f.base.y + k * f.step.y};
        return dot(f.along, minus(x, origin)) / dot(f.along, f.along);
    }
    Vec2 at(const PatternFamily& f, double k, double t) const {
        return {f.base.x + k * f.step.x + t * f.along.x, f.base.y + k * f.step.y + t * f.along.y};
    }
    bool line(Vec2 a, Vec2 b, std::uint64_t& made) {
        if (++made > budget_) return false;
        add_line(out_, {a.x, flip(a.y)}, {b.x, flip(b.y)}, style_);
        return true;
    }

    // The dashes of line k between t1 and t2: a dash is cut at the ends, a dot drawn as a
    // line of a hundredth of a unit, which the editor shows as one pixel.
    bool dash(const PatternFamily& f, double k, double t1, double t2, std::uint64_t& made) {
        if (f.dashes.empty() || !(f.period > 0)) return line(at(f, k, t1), at(f, k, t2), made);
        // Past 2^52 a period's number no longer steps by one.
        if (!(std::fabs(t1 / f.period) < 0x1p52 && std::fabs(t2 / f.period) < 0x1p52)) return false;
        const double periods = std::floor(t2 / f.period) - std::floor(t1 / f.period) + 1;
        if (!(periods * double(f.dashes.size()) <=
              double(budget_ - made) + double(f.dashes.size())))
            return false;
        const double dot_length = DOT_LENGTH / std::hypot(f.along.x, f.along.y);
        for (double m = std::floor(t1 / f.period); m * f.period < t2; ++m) {
            double from = m * f.period;
            for (double length : f.dashes) {
                const double to = from + std::fabs(length);
                if (length > 0 && to > t1 && from < t2) {
                    if (!line(at(f, k, std::max(from, t1)), at(f, k, std::min(to, t2)), made))
                        return false;
                } else if (length == 0 && from >= t1 && from <= t2) {
                    if (!line(at(f, k, from), at(f, k, from + dot_length), made)) return false;
                }
                from = to;
            }
        }
        return true;
    }

    static constexpr double DOT_LENGTH = 0.01;
    const std::vector<const std::vector<Vec2>*>& rings_;
    std::uint64_t budget_;
    PrimitiveList& out_;
    Style style_;
    std::vector<Crossing> crossings_;
};

// Drawn, or what fills the hatch instead: solid for lines too dense, the nearest brush for
// lines over the budget or none to draw.
enum class PatternDrawn : std::uint8_t { Drawn, Dense, Brush };

// The pattern's own lines in the hatch's colour, thin; nothing where they would lie closer than
// DENSE_PATTERN_SPACING apart in the element or make more lines than the budget allows.
PatternDrawn draw_pattern(const dxf::HatchFields& f, const Affine2& map,
                          const std::vector<const std::vector<Vec2>*>& rings, ColorName color,
                          std::uint64_t budget, PrimitiveList& out) {
    std::vector<PatternFamily> families;
    for (const dxf::HatchPatternLine& line : f.pattern_lines) {
        const double a = line.angle * RADIANS_PER_DEGREE;
        PatternFamily family;
        family.base = apply(map, Vec2{line.base_x, line.base_y});
        family.along = apply_linear(map, Vec2{std::cos(a), std::sin(a)});
        family.step = apply_linear(map, Vec2{line.offset_x, line.offset_y});
        family.across = -family.along.y * family.step.x + family.along.x * family.step.y;
        family.dashes = line.dashes;
        for (double d : line.dashes) family.period += std::fabs(d);
        const double along = std::hypot(family.along.x, family.along.y);
        if (!std::isfinite(family.across) || !(along > 0)) continue;
        // An offset along the lines puts every line on one: a single line, not an area.
        if (family.across == 0) continue;
        if (std::fabs(family.across) / along < DENSE_PATTERN_SPACING) return PatternDrawn::Dense;
        families.push_back(family);
    }
    if (families.empty()) return PatternDrawn::Brush;
    const Style style = {LineStyle::Normal, LineWeight::Thin, Filling::None, color};
    const std::size_t start = out.items.size();
    PatternDrawer drawer(rings, budget, out, style);
    for (const PatternFamily& family : families) {
        if (!drawer.draw(family)) {
            out.items.resize(start);
            return PatternDrawn::Brush;
        }
    }
    return PatternDrawn::Drawn;
}

} // namespace

void draw_hatch(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::HatchFields>(entity.fields);
    const Affine2 map = entity_plane_map(entity.common, context);

    std::vector<std::vector<Vec2>> outlines;
    std::size_t point_count = 0;
    for (const dxf::HatchPath& path : f.paths) {
        std::vector<Vec2> points = path_points(path, map, context.transform, out);
        point_count += points.size();
        if (out.over_limit || point_count > context.transform.max_points) {
            out.over_limit = true;
            return;
        }
        if (points.size() < 3) continue;
        outlines.push_back(std::move(points));
    }
    if (outlines.empty()) return;

    // The normal style fills by parity, which the even-odd polygon of every path is. "Outer
    // only" (1) keeps the outermost paths and their islands, "ignore" (2) the outermost alone.
    std::vector<const std::vector<Vec2>*> filled;
    if (f.style == 1 || f.style == 2) {
        const std::vector<std::size_t> depth = nesting_depths(outlines);
        const std::size_t deepest = f.style == 1 ? 1 : 0;
        for (size_t i = 0; i < outlines.size(); ++i)
            if (depth[i] <= deepest) filled.push_back(&outlines[i]);
    } else {
        for (const auto& ring : outlines) filled.push_back(&ring);
    }
    // Paths that each hold the other's first point leave no outermost one.
    if (filled.empty()) return;

    const EntityLooks looks = entity_looks(entity.common, context);
    const bool pattern = f.solid != 1 && !same_table_name(f.pattern, "SOLID");
    PatternDrawn drawn = PatternDrawn::Brush;
    if (pattern && !f.pattern_lines.empty()) {
        drawn = draw_pattern(f, map, filled, looks.color_name, context.options.pattern_lines, out);
        if (drawn == PatternDrawn::Drawn) return;
        out.pattern_filled = true;
    }
    std::vector<PatternLine> lines;
    for (const dxf::HatchPatternLine& line : f.pattern_lines)
        lines.push_back({line.angle, line.offset_x, line.offset_y});
    const Style fill_style = {looks.line_style, LineWeight::None,
                              drawn == PatternDrawn::Dense
                                  ? Filling::Solid
                                  : hatch_filling(f.solid == 1, f.pattern, lines, f.pattern_angle),
                              looks.color_name};
    add_rings_polygon(out, filled, fill_style);
}

} // namespace qm
