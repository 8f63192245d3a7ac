#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// The length of a LEADER's arrowhead in drawing units, before the placement's scale: the
// dimension style's arrow size times its overall scale, each as the leader's own overrides
// give it, else as the header does. An overall scale of 0 (fitted to a layout) counts as 1.
double leader_arrow_size(const dxf::LeaderFields& leader, const dxf::DxfHeader& header);

// A closed filled arrowhead as CAD draws the default one: a triangle with its tip at `tip`,
// pointing against `towards`, `size` long and a third of that wide at its base, in the
// style's colour with no outline. Points on the drawing plane (Y up).
void add_arrowhead(PrimitiveList& out, Vec2 tip, Vec2 towards, double size, Style style);

// A LEADER's path through its world vertices, straight or (72 = 1) a smooth curve through
// them, whose last stretch stays straight when it is a hook line (75 = 1); with its arrow flag
// (71) set, a filled arrowhead at the first vertex along the first stretch.
void draw_leader(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

// A MULTILEADER: each leader line through its vertices to its leader's landing point,
// straight or (170 = 2) curved, with a filled arrowhead of the context's arrow size at its
// start; each leader's dogleg; and its MTEXT content drawn as an MTEXT. Block content is not
// drawn.
void draw_multileader(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
