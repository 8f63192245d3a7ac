#pragma once
// Where an entity whose points lie in its object coordinate system lands: through its
// extrusion onto the drawing plane, then the placement of the context. Every planar type
// (ARC, CIRCLE, polylines, SOLID, TRACE, TEXT, INSERT, HATCH) places through this one map.

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/geometry.h"
#include "entity_writer/transform.h"

namespace qm {

// The entity's extrusion (210/220/230) as read; (0, 0, 1) when it carries none.
Vec3 entity_extrusion(const dxf::DxfEntity& entity, const DrawContext& context);

// The context's transform after the entity's object coordinate system. An entity without an
// extrusion of its own gets the context's transform unchanged, bit for bit.
Transform ocs_placement(const dxf::DxfEntity& entity, const DrawContext& context);

} // namespace qm
