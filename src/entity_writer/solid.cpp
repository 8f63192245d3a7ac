#include "entity_writer/solid.h"

#include "entity_writer/conventions.h"

namespace qm {

void write_solid(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::SolidFields>(entity.fields);
    begin_polygon(out, true, style_for_thickness(f.thickness, THRESHOLD_HALF));
    // DXF keeps a quadrilateral's corners in zigzag order; they are kept as they are, so such
    // an outline crosses itself.
    for (const dxf::Point2& corner : f.corners) out.points.push_back(apply(t, corner));
    end_polygon(out);
}

} // namespace qm
