#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A CIRCLE as the "ellipse" primitive of its bounding square.
void write_circle(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: placed through its object coordinate system and the context,
// an `ellipse` where it stays axis-aligned, otherwise points on the true curve.
void draw_circle(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
