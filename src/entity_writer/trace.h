#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// A TRACE: SOLID's corner layout in its object coordinate system, drawn as SOLID is drawn,
// a filled outline.
void draw_trace(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
