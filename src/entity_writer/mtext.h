#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm {

// An MTEXT as CAD lays it out (mtext_layout.h), from the face and width factor of its text
// style: one text primitive per stretch of one look, in the face its codes name (weight and slant
// in the font text), wrapped at its width by that face's advances, stacked fractions as their parts
// with a bar, underlines, overlines and strike-throughs as thin lines, columns side by side. It is
// turned by the direction 11/21, or else by the rotation 50 (degrees) in the plane of its
// extrusion. Not drawn: the slant of \Q (the element has no oblique text) and the background mask
// of 90/63.
void draw_mtext(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

// The same for the groups of an MTEXT that another entity holds (a multi-line attribute's),
// with that entity's common groups.
void draw_mtext_fields(const dxf::MtextFields& fields, const dxf::CommonFields& common,
                       const DrawContext& context, PrimitiveList& out);

} // namespace qm
