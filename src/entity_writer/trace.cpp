/*
 * Draws a trace by handing its corners to the quad outline.
 */
#include "entity_writer/trace.h"

#include "entity_writer/solid.h"

namespace qm {

void draw_trace(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    // Throws if the entity holds other fields.
    const auto& f = std::get<dxf::TraceFields>(entity.fields);
    draw_quad_outline(entity, context, f.corners, out);
}

} // namespace qm
