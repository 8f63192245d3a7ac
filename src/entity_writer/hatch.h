#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// A HATCH as one filled polygon without an outline holding its boundary paths: polyline paths
// with their bulges, edge paths of lines, circular and elliptic arcs (clockwise ones as the
// format stores them) and splines, all in the plane of its extrusion. The editor fills a
// polygon even-odd, so its islands are holes through which what lies under them stays seen.
// Under the normal style (75 = 0) every path takes part, "outer only" (1) the outermost paths
// and the islands right inside them, "ignore" (2) the outermost alone. A pattern draws its own
// lines, thin in the hatch's colour, cut to those paths; where they would lie closer than a
// pixel it is filled in the hatch's colour instead, and where they would make more lines than
// the context allows, with the nearest of the format's fill patterns.
void draw_hatch(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
