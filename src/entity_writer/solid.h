#pragma once

#include <span>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A SOLID as a closed four-point "polygon" outline, corners in the order of their groups.
void write_solid(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: the filled outline of SOLID's corner layout (also TRACE's), through
// the entity's object coordinate system.
void draw_quad_outline(const dxf::DxfEntity& entity, const DrawContext& context,
                       std::span<const dxf::Point2, 4> corners, PrimitiveList& out);

// Under the full conversion: the filled outline in the order CAD draws it (1-2-4-3; a
// triangle when the fourth corner repeats the third), through its object coordinate system.
void draw_solid(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
