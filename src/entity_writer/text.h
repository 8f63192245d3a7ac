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

// The full conversion's TEXT: placed as CAD places it, in the face its style names
// (text_style.h), laid out with that face's advances in the point size written. The alignment
// (72, 73) moves the written start to the left end of the baseline: 72/73 both 0 start at 10;
// aligned (3) and fit (5) run from 10 to 11, aligned at the size whose width spans them, fit
// likewise but never taller than its height (the editor cannot stretch a text); every other
// alignment hangs on 11. Middle (4) centres the capitals and descenders, the vertical modes
// (73) put the bottom of the descenders, the middle or the top of the capitals on the point.
// A width factor (41) other than 1 takes the face's twin of the other width or a smaller size,
// whichever box comes nearer to CAD's; the oblique angle is not drawn. The special codes are
// decoded; mirrored text (71, a negative extrusion, a mirroring reference) covers the same box
// reading forwards.
void draw_text(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

// An ATTRIB of a block reference, by the same rules with its own style and width factor; an
// invisible one (70 bit 1) draws nothing. The multi-line form is its MTEXT (mtext.h).
void draw_attribute_text(const dxf::Attribute& attribute, const DrawContext& context,
                         PrimitiveList& out);

// An ATTDEF as CAD shows it. Outside any block (`top`) it shows its tag, in its place and look,
// invisible or not. Inside a block it is the template of the references' ATTRIBs and draws
// nothing, unless it is constant (70 bit 2): no ATTRIB stands for that one, and its value is
// drawn with the block unless it is invisible.
void draw_attribute_definition(const dxf::DxfEntity& entity, const DrawContext& context, bool top,
                               PrimitiveList& out);

} // namespace qm
