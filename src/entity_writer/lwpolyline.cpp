#include "entity_writer/lwpolyline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/polygon.h"

namespace qm {

XmlNode write_lwpolyline(const dxf::DxfEntity& entity) {
    const auto& fields = std::get<dxf::LwPolylineFields>(entity.fields);
    return open_polygon(fields.vertices, style_for_thickness(fields.thickness, THRESHOLD_TENTH));
}

} // namespace qm
