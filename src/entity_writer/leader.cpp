/*
 * Turns LEADER and MULTILEADER entities into primitives appended to the output list. Both entry
 * points choose the vertices, an optional straight end point and an arrow size in drawing units,
 * then share one path helper, which maps the points by the placement, adds the open path and
 * builds the arrowhead from the mapped points. A multileader then adds its doglegs and passes its
 * text on to the MTEXT drawing.
 */
#include "entity_writer/leader.h"

#include <cmath>
#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/fit_curve.h"
#include "entity_writer/mtext.h"
#include "entity_writer/polygon.h"

namespace qm {

double leader_arrow_size(const dxf::LeaderFields& leader, const dxf::DxfHeader& header) {
    // NaN marks a value the leader does not override, so the header's value takes its place; size
    // and scale fall back independently.
    const double size = std::isnan(leader.arrow_size) ? header.dimasz : leader.arrow_size;
    double scale = std::isnan(leader.dim_scale) ? header.dimscale : leader.dim_scale;
    if (scale == 0) scale = 1;
    // The sign is dropped, so a size of -2.5 at scale 2 gives 5.
    return std::fabs(size * scale);
}

void add_arrowhead(PrimitiveList& out, Vec2 tip, Vec2 towards, double size, Style style) {
    const double length = std::hypot(towards.x - tip.x, towards.y - tip.y);
    // Written as negated comparisons so that NaN is turned away along with zero; this also guards
    // the division by the length below.
    if (!(length > 0) || !(size > 0) || !std::isfinite(size) || !std::isfinite(length)) return;
    const Vec2 d{(towards.x - tip.x) / length, (towards.y - tip.y) / length};
    // Only the direction of `towards` counts, not its distance. With the tip at (0, 0), `towards`
    // at (10, 0) and size 3, the base centre is (3, 0), the half width 0.5 and the corners (0, 0),
    // (3, 0.5) and (3, -0.5).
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

namespace {

// The path of a leader, mapped; an arrowhead at its start when it has a size.
void add_leader_path(PrimitiveList& out, std::span<const dxf::Point2> vertices, bool curved,
                     const dxf::Point2* hook_end, double arrow_size, const Affine2& m,
                     double tolerance, Style style) {
    std::vector<Vec2> path;
    if (curved) {
        append_fit_curve_points(path, vertices, false, m, tolerance);
    } else {
        path.reserve(vertices.size() + 1);
        for (const dxf::Point2& v : vertices) path.push_back(apply(m, Vec2{v.x, v.y}));
    }
    // Added after the curve points, so the stretch to this point stays straight. It also lets a
    // single vertex make a two-point path.
    if (hook_end) path.push_back(apply(m, Vec2{hook_end->x, hook_end->y}));
    if (path.size() < 2) return;
    add_plane_polygon(out, path, false, style);
    if (arrow_size == 0) return;
    // The arrow points along the first stretch long enough to point somewhere.
    std::size_t next = 1;
    while (next + 1 < path.size() && path[next].x == path[0].x && path[next].y == path[0].y) ++next;
    // The square root of the determinant is the map's mean scale: scaling by 4 and 1 makes the
    // arrow 2 times as long. The absolute value is for mirroring placements, whose determinant is
    // negative. If all points coincide, the direction has no length and no arrowhead is added.
    add_arrowhead(out, path[0], path[next], arrow_size * std::sqrt(std::fabs(determinant(m))),
                  style);
}

} // namespace

void draw_leader(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LeaderFields>(entity.fields);
    const Style style = entity_style(entity.common, context);
    const dxf::DxfHeader header = context.drawing ? context.drawing->header : dxf::DxfHeader{};
    const double size = f.arrow == 0 ? 0 : leader_arrow_size(f, header);
    // A hook line is the straight last stretch to the annotation, also after a curved path.
    const bool curved = f.path == 1;
    // More than two vertices are needed so that at least two remain for the curve: of three, the
    // first two are curved and the third ends the hook. A straight path needs no such split.
    if (curved && f.hookline == 1 && f.vertices.size() > 2)
        return add_leader_path(out, f.vertices.first(f.vertices.size() - 1), true,
                               &f.vertices.back(), size, context.transform.placement,
                               context.transform.tolerance, style);
    add_leader_path(out, f.vertices, curved, nullptr, size, context.transform.placement,
                    context.transform.tolerance, style);
}

void draw_multileader(const dxf::DxfEntity& entity, const DrawContext& context,
                      PrimitiveList& out) {
    const auto& f = std::get<dxf::MultileaderFields>(entity.fields);
    const Style style = entity_style(entity.common, context);
    const Affine2& m = context.transform.placement;
    const dxf::MultileaderLine* before = nullptr;
    for (const dxf::MultileaderLine& line : f.lines) {
        // Without a line type neither paths nor doglegs are drawn, but the text below still is.
        if (f.line_type == 0) break;
        // The first test must come first: it keeps the unsigned subtraction from wrapping, and
        // subtracting avoids the overflow that first + count could have.
        if (line.first > f.vertices.size() || line.count > f.vertices.size() - line.first) continue;
        add_leader_path(out, f.vertices.subspan(line.first, line.count), f.line_type == 2,
                        line.has_landing ? &line.landing : nullptr,
                        std::fabs(f.context().arrow_size), m, context.transform.tolerance, style);
        // The lines of one leader share its dogleg: drawn once.
        const bool same_leader = before != nullptr && before->landing.x == line.landing.x &&
                                 before->landing.y == line.landing.y;
        // Recorded before the tests below, so a line drawn without a dogleg still counts as the
        // predecessor of the next. The comparison looks back one line only.
        before = &line;
        if (!line.has_landing || f.dogleg_enabled == 0 || line.dogleg_length == 0 || same_leader)
            continue;
        const double norm = std::hypot(line.dogleg.x, line.dogleg.y);
        if (!(norm > 0) || !std::isfinite(norm)) continue;
        // Brings the stored direction to the dogleg's length: direction (3, 4) with length 10 has
        // norm 5, so k is 2 and the end lies (6, 8) from the landing. The placement is applied
        // afterwards and so scales the dogleg too.
        const double k = line.dogleg_length / norm;
        const Vec2 ends[] = {
            apply(m, Vec2{line.landing.x, line.landing.y}),
            apply(m, Vec2{line.landing.x + line.dogleg.x * k, line.landing.y + line.dogleg.y * k})};
        add_plane_polygon(out, ends, false, style);
    }
    constexpr std::int16_t MTEXT_CONTENT = 2;
    const dxf::MultileaderContext& c = f.context();
    if (f.content_type != MTEXT_CONTENT || c.has_text == 0 || c.text.empty()) return;
    dxf::MtextFields text;
    text.x = c.text_x;
    text.y = c.text_y;
    text.height = c.text_height;
    text.width = c.text_width;
    text.direction_x = c.text_direction_x;
    text.direction_y = c.text_direction_y;
    text.attachment = c.text_attachment;
    text.flow = c.text_flow;
    text.text = c.text;
    // The text travels under the multileader's own handle and common fields, so it is placed and
    // styled as part of this entity.
    draw_mtext(dxf::DxfEntity{text, entity.handle, entity.common}, context, out);
}

} // namespace qm
