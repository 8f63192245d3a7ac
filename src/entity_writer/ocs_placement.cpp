/*
 * Builds the transform for entities stored in object coordinates: points pass through the
 * extrusion's plane map first, then the context's transform.
 */
#include "entity_writer/ocs_placement.h"

namespace qm {

Vec3 entity_extrusion(const dxf::DxfEntity& entity, const DrawContext& context) {
    if (context.drawing == nullptr || entity.common.extras == 0) return {0, 0, 1};
    const dxf::EntityExtras extras = context.drawing->extras_of(entity.common);
    return {extras.extrusion_x, extras.extrusion_y, extras.extrusion_z};
}

Transform ocs_placement(const dxf::DxfEntity& entity, const DrawContext& context) {
    const Vec3 n = normalized_extrusion(entity_extrusion(entity, context));
    // Normalizing beforehand lets an upright extrusion of any length, such as (0, 0, 5), take this
    // shortcut.
    if (n.x == 0 && n.y == 0 && n.z > 0) return context.transform;
    return placed_by(context.transform, ocs_to_plane(n));
}

} // namespace qm
