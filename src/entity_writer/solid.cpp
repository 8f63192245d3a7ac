#include "entity_writer/solid.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"

namespace qm {

void write_solid(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::SolidFields>(entity.fields);
    begin_polygon(out, true, style_for_thickness(f.thickness, THRESHOLD_HALF));
    // DXF keeps a quadrilateral's corners in zigzag order; they are kept as they are, so such
    // an outline crosses itself.
    for (const dxf::Point2& corner : f.corners) out.points.push_back(apply(t, corner));
    end_polygon(out);
}

void draw_quad_outline(const dxf::DxfEntity& entity, const DrawContext& context,
                       std::span<const dxf::Point2, 4> corners, double thickness,
                       PrimitiveList& out) {
    const Style style =
        entity_style(entity.common, context, thickness, THRESHOLD_HALF, Filling::Solid);
    const Transform t = ocs_placement(entity, context);
    // CAD draws the corners in the order 1-2-4-3; a repeated third corner makes a triangle.
    const bool triangle = corners[2].x == corners[3].x && corners[2].y == corners[3].y;
    begin_polygon(out, true, style);
    out.points.push_back(apply(t, corners[0]));
    out.points.push_back(apply(t, corners[1]));
    if (!triangle) out.points.push_back(apply(t, corners[3]));
    out.points.push_back(apply(t, corners[2]));
    end_polygon(out);
}

void draw_solid(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::SolidFields>(entity.fields);
    draw_quad_outline(entity, context, f.corners, f.thickness, out);
}

} // namespace qm
