#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An open polygon through the folded VERTEX points; the POLYLINE's own location is no vertex.
void write_polyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
