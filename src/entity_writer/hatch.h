#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// A HATCH as filled polygons without an outline, one per boundary path: polyline paths with
// their bulges, edge paths of lines, circular and elliptic arcs (clockwise ones as the format
// stores them) and splines, all in the plane of its extrusion. A solid fill (or a pattern
// whose lines lie closer than a pixel) fills in the hatch's colour, any other pattern with the
// nearest of the format's fill patterns. The format has no holes: under the normal style
// (75 = 0) a path inside an odd number of the others is an island, drawn after the paths
// around it, filled white as the page; "outer only" (1) draws only the outermost paths, and
// "ignore" (2) fills every path alike.
void draw_hatch(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
