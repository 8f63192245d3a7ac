#pragma once

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An ELLIPSE as the "ellipse" primitive of its bounding box, the major axis taken as
// horizontal.
void write_ellipse(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// Under the full conversion: the true ellipse, its major axis (11/21), ratio and parameters
// (41/42), the minor axis from the extrusion: an axis-aligned whole one an `ellipse`, an
// axis-aligned part an `arc`, anything else points on the curve.
void draw_ellipse(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
