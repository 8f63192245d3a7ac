/*
 * Draws an LWPOLYLINE through shared polygon helpers. The plain form reads neither the bulges nor
 * the closed flag and styles by thickness alone; the full form passes both on, together with a
 * placement worked out from the entity and its context.
 */
#include "entity_writer/lwpolyline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/polygon.h"

namespace qm {

void write_lwpolyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& fields = std::get<dxf::LwPolylineFields>(entity.fields);
    add_open_polygon(out, fields.vertices, t,
                     style_for_thickness(fields.thickness, THRESHOLD_TENTH));
}

void draw_lwpolyline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LwPolylineFields>(entity.fields);
    const Style style = entity_style(entity.common, context, f.thickness, THRESHOLD_TENTH);
    add_bulged_polyline(out, f.vertices, f.bulges, (f.flags & 1) != 0,
                        ocs_placement(entity, context), style);
}

} // namespace qm
