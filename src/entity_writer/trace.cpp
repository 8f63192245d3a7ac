#include "entity_writer/trace.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/ocs_placement.h"
#include "entity_writer/solid.h"

namespace qm {

void draw_trace(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::TraceFields>(entity.fields);
    add_quad_outline(
        out, f.corners, ocs_placement(entity, context),
        keep(out, entity_style(entity.common, context, f.thickness, THRESHOLD_HALF, Fill::Solid)));
}

} // namespace qm
