#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A LINE as a "line" primitive with plain ends.
void write_line(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: a LINE placed by the context (its points are world points).
void draw_line(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
