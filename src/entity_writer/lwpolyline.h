#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An open polygon through the vertices; only X, Y and the thickness count.
void write_lwpolyline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: one polygon through the vertices in the object coordinate
// system, closed when 70 bit 1 is set, each bulge drawn as points on its arc; with widths
// (per vertex, or the constant one) filled bands instead.
void draw_lwpolyline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
