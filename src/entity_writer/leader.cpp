#include "entity_writer/leader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/fit_curve.h"
#include "entity_writer/polygon.h"

namespace qm {

void draw_leader(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LeaderFields>(entity.fields);
    const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF);
    const Affine2& m = context.transform.placement;
    std::vector<Vec2> path;
    if (f.path == 1) {
        append_fit_curve_points(path, f.vertices, false, m);
    } else {
        path.reserve(f.vertices.size());
        for (const dxf::Point2& v : f.vertices) path.push_back(apply(m, Vec2{v.x, v.y}));
    }
    if (path.size() < 2) return;
    if (f.arrow == 0) return add_plane_polygon(out, path, false, style);

    // The arrow sits on the first stretch long enough to point somewhere.
    std::size_t next = 1;
    while (next + 1 < path.size() && path[next].x == path[0].x && path[next].y == path[0].y) ++next;
    const double stretch = std::hypot(path[next].x - path[0].x, path[next].y - path[0].y);
    // A path that stays at one point has nothing to draw, nor a direction for its arrow.
    if (stretch == 0) return;
    Primitive& p =
        add_line(out, {path[0].x, flip(path[0].y)}, {path[next].x, flip(path[next].y)}, style);
    p.end1 = LineEnd::Triangle;
    const double size = LEADER_ARROW_SIZE * std::sqrt(std::fabs(determinant(m)));
    if (std::isfinite(size) && std::isfinite(stretch)) p.end_length1 = std::min(size, stretch);
    add_plane_polygon(out, std::span<const Vec2>(path).subspan(next), false, style);
}

} // namespace qm
