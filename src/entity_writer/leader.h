#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// The length, in drawing units, of a LEADER's arrow head before the placement's scale: the
// usual metric dimension style's arrow size (its own style is not read).
inline constexpr double LEADER_ARROW_SIZE = 2.5;

// A LEADER's path through its world vertices, straight or (72 = 1) a smooth curve through
// them. With its arrow flag (71) set, the first stretch is a line whose first end, at the
// first vertex, is a triangle no longer than that stretch; the rest is one open polygon.
void draw_leader(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
