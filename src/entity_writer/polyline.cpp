#include "entity_writer/polyline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/polygon.h"

namespace qm {

XmlNode write_polyline(const dxf::DxfEntity& entity) {
    const auto& fields = std::get<dxf::PolylineFields>(entity.fields);
    return open_polygon(fields.vertices, style_for_thickness(fields.thickness, THRESHOLD_TENTH));
}

} // namespace qm
