#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An ARC as an "arc" primitive: bounding square, start and a sweep that is never negative.
void write_arc(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: placed as a CIRCLE is, counter-clockwise in its own system from
// 50 to 51; a mirroring placement keeps the sweep and turns the angles.
void draw_arc(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
