/*
 * Turns a circle into an ellipse primitive directly when the transform is a plain flip, and
 * otherwise hands it to add_placed_curve as a full arc.
 */
#include "entity_writer/circle.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/round_shape.h"

namespace qm {

void write_circle(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::CircleFields>(entity.fields);
    const double r = f.radius;
    const Style style = style_for_thickness(f.thickness, THRESHOLD_HALF);
    if (!t.plain_flip) return add_placed_curve(out, circle_arc({f.x, f.y}, r), t, style);
    // The box is given by its smallest corner and its side: centre x 10 and radius 2 give x 8 and
    // side 4.
    add_curve_box(out, PrimitiveKind::Ellipse, f.x - r, flip(f.y) - r, r + r, r + r, style);
}

void draw_circle(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::CircleFields>(entity.fields);
    const Style style = entity_style(entity.common, context, f.thickness, THRESHOLD_HALF);
    add_placed_curve(out, circle_arc({f.x, f.y}, f.radius), ocs_placement(entity, context), style);
}

} // namespace qm
