#include "entity_writer/arc.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/round_shape.h"

namespace qm {

namespace {

// A negative start is written without its sign; NaN and every other value stay as read.
double arc_start(double s) {
    return s < 0 ? flip(s) : s;
}

// Taken from the start as read, not as written. Both comparisons are ordered, so NaN falls
// through to e - s and stays NaN.
double arc_sweep(double s, double e) {
    const double a = e < s ? (360 - s) + e : e - s;
    return a < 0 ? flip(a) : a;
}

} // namespace

void write_arc(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::ArcFields>(entity.fields);
    const double r = f.radius;
    const Style style = style_for_thickness(f.thickness, THRESHOLD_TENTH);
    if (!t.plain_flip)
        return add_placed_curve(out, circle_arc({f.x, f.y}, r, f.start_angle, f.end_angle), t,
                                style);
    Primitive& p =
        add_curve_box(out, PrimitiveKind::Arc, f.x - r, flip(f.y) - r, r + r, r + r, style);
    p.start = arc_start(f.start_angle);
    p.angle = arc_sweep(f.start_angle, f.end_angle);
}

void draw_arc(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::ArcFields>(entity.fields);
    const Style style = entity_style(entity.common, context, f.thickness, THRESHOLD_TENTH);
    add_placed_curve(out, circle_arc({f.x, f.y}, f.radius, f.start_angle, f.end_angle),
                     ocs_placement(entity, context), style);
}

} // namespace qm
