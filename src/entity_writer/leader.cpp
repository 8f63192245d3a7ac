#include "entity_writer/leader.h"

#include <cmath>
#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/fit_curve.h"
#include "entity_writer/polygon.h"

namespace qm {

double leader_arrow_size(const dxf::LeaderFields& leader, const dxf::DxfHeader& header) {
    const double size = std::isnan(leader.arrow_size) ? header.dimasz : leader.arrow_size;
    double scale = std::isnan(leader.dim_scale) ? header.dimscale : leader.dim_scale;
    if (scale == 0) scale = 1;
    return std::fabs(size * scale);
}

void add_arrowhead(PrimitiveList& out, Vec2 tip, Vec2 towards, double size, Style style) {
    const double length = std::hypot(towards.x - tip.x, towards.y - tip.y);
    if (!(length > 0) || !(size > 0) || !std::isfinite(size) || !std::isfinite(length)) return;
    const Vec2 d{(towards.x - tip.x) / length, (towards.y - tip.y) / length};
    const Vec2 base{tip.x + d.x * size, tip.y + d.y * size};
    const double half = size / 6;
    style.filling = Filling::Solid;
    style.line_weight = LineWeight::None;
    style.line_style = LineStyle::Normal;
    const Vec2 corners[] = {tip,
                            {base.x - d.y * half, base.y + d.x * half},
                            {base.x + d.y * half, base.y - d.x * half}};
    add_plane_polygon(out, corners, true, style);
}

void draw_leader(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LeaderFields>(entity.fields);
    const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF);
    const Affine2& m = context.transform.placement;
    std::vector<Vec2> path;
    // A hook line is the straight last stretch to the annotation, also after a curved path.
    const bool hook = f.hookline == 1 && f.vertices.size() > 2;
    if (f.path == 1) {
        append_fit_curve_points(path, hook ? f.vertices.first(f.vertices.size() - 1) : f.vertices,
                                false, m);
        if (hook) path.push_back(apply(m, Vec2{f.vertices.back().x, f.vertices.back().y}));
    } else {
        path.reserve(f.vertices.size());
        for (const dxf::Point2& v : f.vertices) path.push_back(apply(m, Vec2{v.x, v.y}));
    }
    if (path.size() < 2) return;
    add_plane_polygon(out, path, false, style);
    if (f.arrow == 0) return;
    // The arrow points along the first stretch long enough to point somewhere.
    std::size_t next = 1;
    while (next + 1 < path.size() && path[next].x == path[0].x && path[next].y == path[0].y) ++next;
    const double size =
        leader_arrow_size(f, context.drawing->header) * std::sqrt(std::fabs(determinant(m)));
    add_arrowhead(out, path[0], path[next], size, style);
}

} // namespace qm
