#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A CIRCLE as the "ellipse" primitive of its bounding square.
void write_circle(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
