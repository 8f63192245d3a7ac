#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// Under the full conversion: a polygon mesh (POLYLINE 70 bit 16) or a polyface mesh (bit 64)
// as CAD shows it from above, its visible edges with the world vertices projected onto the
// plane. A polygon mesh is M rows of N vertices (71, 72): each row and each column is one
// polygon, closed where the mesh is closed in that direction (70 bits 32 and 1). A smoothed
// one draws its surface (73 x 74 vertices) where it holds one, else its frame. A polyface
// draws each face record's edges (71 to 74 name its corners) but those whose starting corner
// is negative. A count or a corner that names no vertex refuses the mesh.
void draw_mesh(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
