#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// An MTEXT as text primitives, one per line (one per stretch where a line changes height):
// the paragraphs and breaks of its codes, wrapped at its reference width (41) by the width
// estimate, every formatting code applied or dropped. Lines lie 5/3 of their height apart;
// the attachment point (71) puts the top of the first line's capitals, the middle between it
// and the last baseline, or the last baseline on the insertion point, and the left end, the
// middle or the right end of each line. The direction 11/21 turns it, or else the rotation 50
// (degrees) in the plane of its extrusion.
void draw_mtext(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
