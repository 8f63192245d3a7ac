#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A SOLID as a closed four-point "polygon" outline, corners in the order of their groups.
void write_solid(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
