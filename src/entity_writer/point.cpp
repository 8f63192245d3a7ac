#include "entity_writer/point.h"

#include <cmath>
#include <limits>
#include <span>
#include <type_traits>
#include <variant>

#include "entity_writer/conventions.h"
#include "entity_writer/drawing_tables.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/point_figure.h"
#include "entity_writer/round_shape.h"

namespace qm {

namespace {

// Writers that leave no extents store ±1e20, "nothing drawn yet".
constexpr double EMPTY_EXTENTS = 1e19;

struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void include(double y, double reach = 0) {
        if (!std::isfinite(y) || !std::isfinite(reach)) return;
        low = std::fmin(low, y - std::fabs(reach));
        high = std::fmax(high, y + std::fabs(reach));
    }
    void include(std::span<const dxf::Point2> points) {
        for (const dxf::Point2& p : points) include(p.y);
    }
};

// How far up and down the top level's entities reach by their defining points: a circle or an
// arc by its whole circle, a block reference by its insertion point.
double drawn_height(const dxf::DxfDrawing& drawing) {
    Span span;
    for (const dxf::DxfEntity& entity : drawing.entities) {
        std::visit(
            [&](const auto& f) {
                using F = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<F, dxf::LineFields>) {
                    span.include(f.y1);
                    span.include(f.y2);
                } else if constexpr (std::is_same_v<F, dxf::CircleFields> ||
                                     std::is_same_v<F, dxf::ArcFields>) {
                    span.include(f.y, f.radius);
                } else if constexpr (std::is_same_v<F, dxf::EllipseFields>) {
                    span.include(f.y, std::hypot(f.major_x, f.major_y));
                } else if constexpr (std::is_same_v<F, dxf::LwPolylineFields> ||
                                     std::is_same_v<F, dxf::PolylineFields>) {
                    span.include(f.vertices);
                } else if constexpr (std::is_same_v<F, dxf::SplineFields>) {
                    span.include(f.control_points);
                    span.include(f.fit_points);
                } else if constexpr (std::is_same_v<F, dxf::SolidFields> ||
                                     std::is_same_v<F, dxf::TraceFields> ||
                                     std::is_same_v<F, dxf::Face3dFields>) {
                    span.include(f.corners);
                } else if constexpr (std::is_same_v<F, dxf::PointFields> ||
                                     std::is_same_v<F, dxf::InsertFields> ||
                                     std::is_same_v<F, dxf::TextFields>) {
                    span.include(f.y);
                }
            },
            entity.fields);
    }
    return span.high - span.low;
}

} // namespace

double point_reference_height(const dxf::DxfDrawing& drawing) {
    const dxf::Point2 low = drawing.header.extmin, high = drawing.header.extmax;
    const double height = high.y - low.y;
    if (height > 0 && std::isfinite(height) && std::fabs(low.y) < EMPTY_EXTENTS &&
        std::fabs(high.y) < EMPTY_EXTENTS)
        return height;
    const double drawn = drawn_height(drawing);
    return drawn > 0 && std::isfinite(drawn) ? drawn : 1;
}

void draw_point(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::PointFields>(entity.fields);
    const std::int32_t mode = context.drawing != nullptr ? context.drawing->header.pdmode : 0;
    const double pdsize = context.drawing != nullptr ? context.drawing->header.pdsize : 0;
    const double height = context.tables != nullptr    ? context.tables->point_height
                          : context.drawing != nullptr ? point_reference_height(*context.drawing)
                                                       : 1;
    const PointFigure figure =
        point_figure(mode, point_figure_size(pdsize, height, height), {f.x, f.y}, f.angle);
    const Transform& t = context.transform;

    if (figure.dot) {
        // The editor's one-pixel pen on a line this short is a dot of one pixel at any zoom.
        Style style = entity_style(entity.common, context);
        style.line_weight = LineWeight::Thin;
        const dxf::Point2 at = apply(t, {f.x, f.y});
        add_line(out, {at.x - POINT_DOT_LENGTH / 2, at.y}, {at.x + POINT_DOT_LENGTH / 2, at.y},
                 style);
    }
    if (figure.segments.empty() && !(figure.circle_radius > 0) && figure.square.empty()) return;
    const Style style = entity_style(entity.common, context);
    for (const Segment2& s : figure.segments)
        add_line(out, apply(t, {s.from.x, s.from.y}), apply(t, {s.to.x, s.to.y}), style);
    if (figure.circle_radius > 0)
        add_placed_curve(out, circle_arc(figure.centre, figure.circle_radius), t, style);
    if (!figure.square.empty()) {
        begin_polygon(out, true, style);
        for (Vec2 corner : figure.square) out.points.push_back(apply(t, {corner.x, corner.y}));
        end_polygon(out);
    }
}

} // namespace qm
