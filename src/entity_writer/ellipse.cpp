#include "entity_writer/ellipse.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/round_shape.h"

namespace qm {

void write_ellipse(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::EllipseFields>(entity.fields);
    const double a = f.major_x;
    const double k = f.ratio;
    // Each product is rounded before the subtraction that follows (the build forbids fused
    // multiply-adds): the digits depend on the rounding of each step.
    const double minor = a * k;
    // The major axis is taken as horizontal there too.
    if (!t.plain_flip)
        return add_placed_curve(out, EllipticArc{{f.x, f.y}, {a, 0}, {0, minor}}, t, STYLE_THIN);
    const double height = (a + a) * k;
    add_curve_box(out, PrimitiveKind::Ellipse, f.x - a, flip(f.y) - minor, a + a, height,
                  STYLE_THIN);
}

void draw_ellipse(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::EllipseFields>(entity.fields);
    const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF);
    // The points are world points: the extrusion only turns the minor axis (and so the way
    // the parameter runs).
    EllipticArc arc =
        ellipse_arc({f.x, f.y, 0}, {f.major_x, f.major_y, 0}, f.ratio, f.start_parameter,
                    f.end_parameter, entity_extrusion(entity, context));
    add_placed_curve(out, arc, context.transform, style);
}

} // namespace qm
