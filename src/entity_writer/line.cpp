/*
 * Draws a LINE as one line primitive between its two mapped end points. The plain form styles it
 * by thickness alone, while the full one also passes the entity's common fields and the context to
 * the style lookup.
 */
#include "entity_writer/line.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"

namespace qm {

void write_line(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::LineFields>(entity.fields);
    add_line(out, apply(t, {f.x1, f.y1}), apply(t, {f.x2, f.y2}),
             style_for_thickness(f.thickness, THRESHOLD_HALF));
}

void draw_line(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LineFields>(entity.fields);
    const Style style = entity_style(entity.common, context, f.thickness, THRESHOLD_HALF);
    add_line(out, apply(context.transform, {f.x1, f.y1}), apply(context.transform, {f.x2, f.y2}),
             style);
}

} // namespace qm
