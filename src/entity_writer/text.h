#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A TEXT as a "text" primitive: insertion point, rotation, colour, value and font.
void write_text(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// The full conversion's TEXT: placed as CAD places it. The alignment (72, 73) moves the
// written start to the left end of the baseline, found from the alignment point with the
// width estimate of text_metrics.h: 72/73 both 0 start at 10; aligned (3) and fit (5) run
// from 10 to 11, aligned scaling the height to the length, fit keeping it (the editor cannot
// stretch a text); every other alignment hangs on 11. Middle (4) centres the capitals and
// descenders, the vertical modes (73) put the bottom of the descenders, the middle or the top
// of the capitals on the point. The special codes are decoded; the width factor (41) widens
// the estimate; mirrored text (71, a negative extrusion, a mirroring reference) covers the
// same box reading forwards. Fonts are always the element's narrow face, whose width the
// estimate describes.
void draw_text(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

// An ATTRIB of a block reference, by the same rules; an invisible one (70 bit 1) draws nothing.
void draw_attribute_text(const dxf::Attribute& attribute, const DrawContext& context,
                         PrimitiveList& out);

} // namespace qm
