/*
 * Turns a POINT into primitives: the header's mode and size, plus a reference height from its
 * extents, go to point_figure, and the figure that comes back is drawn part by part. The figure is
 * built in drawing coordinates and each part passes through the context's transform only as it is
 * emitted. Without a drawing, mode and size are 0 and the height is 1.
 */
#include "entity_writer/point.h"

#include <cmath>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/point_figure.h"
#include "entity_writer/round_shape.h"

namespace qm {

namespace {

// Writers that leave no extents store ±1e20, "nothing drawn yet".
constexpr double EMPTY_EXTENTS = 1e19;

double drawing_height(const dxf::DxfDrawing* drawing) {
    if (drawing == nullptr) return 1;
    const dxf::Point2 low = drawing->header.extmin, high = drawing->header.extmax;
    const double height = high.y - low.y;
    // The negated test also rejects NaN. Each end is checked by itself because a low of 0 with a
    // high of 1e20 would pass as a finite, positive height.
    if (!(height > 0) || !std::isfinite(height) || std::fabs(low.y) >= EMPTY_EXTENTS ||
        std::fabs(high.y) >= EMPTY_EXTENTS)
        return 1;
    return height;
}

} // namespace

void draw_point(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::PointFields>(entity.fields);
    const std::int32_t mode = context.drawing != nullptr ? context.drawing->header.pdmode : 0;
    const double pdsize = context.drawing != nullptr ? context.drawing->header.pdsize : 0;
    const double height = drawing_height(context.drawing);
    const PointFigure figure =
        point_figure(mode, point_figure_size(pdsize, height, height), {f.x, f.y}, f.angle);
    const Transform& t = context.transform;

    // Only the centre is transformed; the box keeps its size in element units, so a placement's
    // scale does not change the dot. No return here: a circle or square may still surround it.
    if (figure.dot) {
        const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF, Filling::Solid);
        const dxf::Point2 at = apply(t, {f.x, f.y});
        add_curve_box(out, PrimitiveKind::Ellipse, at.x - POINT_DOT_SIZE / 2,
                      at.y - POINT_DOT_SIZE / 2, POINT_DOT_SIZE, POINT_DOT_SIZE, style);
    }
    if (figure.segments.empty() && !(figure.circle_radius > 0) && figure.square.empty()) return;
    const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF);
    for (const Segment2& s : figure.segments)
        add_line(out, apply(t, {s.from.x, s.from.y}), apply(t, {s.to.x, s.to.y}), style);
    // The circle goes in untransformed, since add_placed_curve applies the placement itself.
    if (figure.circle_radius > 0)
        add_placed_curve(out, circle_arc(figure.centre, figure.circle_radius), t, style);
    if (!figure.square.empty()) {
        begin_polygon(out, true, style);
        for (Vec2 corner : figure.square) out.points.push_back(apply(t, {corner.x, corner.y}));
        end_polygon(out);
    }
}

} // namespace qm
