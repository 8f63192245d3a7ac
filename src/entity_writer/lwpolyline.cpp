#include "entity_writer/lwpolyline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/polygon.h"

namespace qm {

void write_lwpolyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& fields = std::get<dxf::LwPolylineFields>(entity.fields);
    add_open_polygon(out, fields.vertices, t,
                     style_for_thickness(fields.thickness, THRESHOLD_TENTH));
}

} // namespace qm
