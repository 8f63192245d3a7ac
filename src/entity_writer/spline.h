#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// The open polygon sampled from the curve. An entity that cannot make a curve is refused with
// the breach named in `out.refusal`, and never evaluated.
void write_spline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: a SPLINE with fit points and no control points runs through its
// fit points (fit_curve.h); any other is sampled as write_spline samples it, under the context.
void draw_spline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
