#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An open polygon through the vertices; only X, Y and the thickness count.
void write_lwpolyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
