#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An ELLIPSE as the "ellipse" primitive of its bounding box, the major axis taken as
// horizontal.
void write_ellipse(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
