#include "entity_writer/face3d.h"

#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"

namespace qm {

void draw_face3d(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::Face3dFields>(entity.fields);
    const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF);
    // Edge k runs from corner k to the next one; flag bit k hides it.
    const auto same = [](dxf::Point2 a, dxf::Point2 b) { return a.x == b.x && a.y == b.y; };
    const auto hidden = [&](int k) { return (f.invisible_edges & (1 << k)) != 0; };
    const auto corner = [&](int k) { return apply(context.transform, f.corners[k % 4]); };
    int start = 0;
    while (start < 4 && !hidden(start)) ++start;
    if (start == 4) {
        std::vector<dxf::Point2> outline;
        for (int k = 0; k < 4; ++k)
            if (k == 0 || !same(f.corners[k], f.corners[k - 1])) outline.push_back(f.corners[k]);
        if (outline.size() > 1 && same(outline.back(), outline.front())) outline.pop_back();
        if (outline.size() < 2) return;
        begin_polygon(out, outline.size() > 2, style);
        for (const dxf::Point2& p : outline) out.points.push_back(apply(context.transform, p));
        end_polygon(out);
        return;
    }
    // Runs of visible edges, begun after a hidden one so that no run wraps over the first
    // corner in two pieces. An edge without length (a triangle's third) joins its neighbours.
    bool open = false;
    for (int i = 1; i <= 4; ++i) {
        const int k = (start + i) % 4;
        if (hidden(k)) {
            if (open) end_polygon(out);
            open = false;
            continue;
        }
        if (same(f.corners[k], f.corners[(k + 1) % 4])) continue;
        if (!open) {
            begin_polygon(out, false, style);
            out.points.push_back(corner(k));
            open = true;
        }
        out.points.push_back(corner(k + 1));
    }
}

} // namespace qm
