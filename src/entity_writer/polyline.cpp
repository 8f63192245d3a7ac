#include "entity_writer/polyline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/mesh.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/polygon.h"
#include "entity_writer/wide_polyline.h"

namespace qm {

void write_polyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& fields = std::get<dxf::PolylineFields>(entity.fields);
    add_open_polygon(out, fields.vertices, t,
                     style_for_thickness(fields.thickness, THRESHOLD_TENTH));
}

namespace {

constexpr std::int16_t CLOSED = 1;
constexpr std::int16_t POLYLINE_3D = 8;
constexpr std::int16_t POLYGON_MESH = 16;
constexpr std::int16_t POLYFACE_MESH = 64;

} // namespace

void draw_polyline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::PolylineFields>(entity.fields);
    // A mesh's vertices are a grid or a list of faces, not a path: joined in order they would
    // draw lines that are not in the drawing.
    if ((f.flags & (POLYGON_MESH | POLYFACE_MESH)) != 0) return draw_mesh(entity, context, out);
    const Style style = entity_style(entity.common, context);
    const bool closed = (f.flags & CLOSED) != 0;
    // A 3-D polyline's vertices are world points and it has no bulges: its projection.
    if ((f.flags & POLYLINE_3D) != 0)
        return add_bulged_polyline(out, f.vertices, {}, closed, context.transform, style);
    const Transform placement = ocs_placement(entity, context);
    if (!f.widths.empty())
        return add_wide_polyline(out, f.vertices, f.bulges, f.widths, closed, placement.placement,
                                 placement.tolerance, style);
    add_bulged_polyline(out, f.vertices, f.bulges, closed, placement, style);
}

} // namespace qm
