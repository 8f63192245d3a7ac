#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// A 3DFACE: its world corners projected on the plane, the visible edges as its outline. With
// every edge visible, one closed polygon (three corners when the fourth repeats the third);
// otherwise each run of visible edges is an open polygon of its own.
void draw_face3d(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
