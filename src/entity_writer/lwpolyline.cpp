#include "entity_writer/lwpolyline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/polygon.h"
#include "entity_writer/wide_polyline.h"

namespace qm {

void write_lwpolyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& fields = std::get<dxf::LwPolylineFields>(entity.fields);
    add_open_polygon(out, fields.vertices, t,
                     style_for_thickness(fields.thickness, THRESHOLD_TENTH));
}

void draw_lwpolyline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LwPolylineFields>(entity.fields);
    const Style style = entity_style(entity.common, context);
    const bool closed = (f.flags & 1) != 0;
    const Transform placement = ocs_placement(entity, context);
    const auto widths = segment_widths(f.widths, f.constant_width, f.vertices.size());
    if (!widths.empty())
        return add_wide_polyline(out, f.vertices, f.bulges, widths, closed, placement.placement,
                                 placement.tolerance, style);
    add_bulged_polyline(out, f.vertices, f.bulges, closed, placement, style);
}

} // namespace qm
