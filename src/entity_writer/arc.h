#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An ARC as an "arc" primitive: bounding square, start and a sweep that is never negative.
void write_arc(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
