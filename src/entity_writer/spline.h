#pragma once

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// The open polygon sampled from the curve. An entity that cannot make a curve is refused with
// the breach named in `out.refusal`, and never evaluated.
void write_spline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
