#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An open polygon through the folded VERTEX points; the POLYLINE's own location is no vertex.
void write_polyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: a 2-D POLYLINE as an LWPOLYLINE is drawn; a 3-D one (70 bit 8)
// as the polygon of its world vertices projected on the plane. Widths draw filled bands; a
// polygon or polyface mesh (16, 64) is drawn as its edges (mesh.h).
void draw_polyline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
