/*
 * Turns a line's box into one text primitive that reads forwards. The box's start and axes go
 * through the affine map, and a cross product then shows whether the result is mirrored and needs
 * another starting corner. Y is flipped and the angle negated only when the primitive is filled,
 * so all earlier steps work with Y up.
 */
#include "entity_writer/text_placement.h"

#include <cmath>

#include "entity_writer/conventions.h"
#include "entity_writer/text_metrics.h"

namespace qm {

namespace {

double cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Vec2 plus(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}

Vec2 times(Vec2 a, double k) {
    return {a.x * k, a.y * k};
}

// The editor turns a text clockwise on its screen, whose Y points down: the drawing's
// counter-clockwise angle, negated, within (-180, 180].
double editor_rotation(Vec2 direction) {
    double degrees = -std::atan2(direction.y, direction.x) * DEGREES_PER_RADIAN;
    // A baseline along -X has atan2 180, negated to -180, and comes out as 180.
    if (degrees <= -180) degrees += 360;
    return degrees == 0 ? 0.0 : degrees; // no "-0"
}

} // namespace

Affine2 entity_plane_map(const dxf::CommonFields& common, const DrawContext& context) {
    const dxf::EntityExtras extras =
        context.drawing ? context.drawing->extras_of(common) : dxf::EntityExtras{};
    const Affine2 ocs =
        ocs_to_plane(Vec3{extras.extrusion_x, extras.extrusion_y, extras.extrusion_z});
    return compose(context.transform.placement, ocs);
}

double across_scale(const Affine2& map, Vec2 x_axis, Vec2 y_axis) {
    const Vec2 along = apply_linear(map, x_axis);
    const double along_length = std::hypot(along.x, along.y);
    // The negated comparison also catches NaN, which `<= 0` would let through.
    if (!(along_length > 0) || !std::isfinite(along_length)) return 0;
    // Only the part perpendicular to the baseline counts: scaling X by 2 and Y by 3 gives 3 for
    // the default axes, and a shear along the baseline changes nothing.
    return std::fabs(cross(times(along, 1 / along_length), apply_linear(map, y_axis)));
}

void append_text_box(PrimitiveList& out, const TextBox& box, const Affine2& map,
                     std::string_view text, std::int32_t color, const SizedFace* sized) {
    if (text.empty()) return;
    Vec2 start = apply(map, box.start);
    Vec2 along = apply_linear(map, box.x_axis);
    const Vec2 up = apply_linear(map, times(box.y_axis, box.height));
    const double along_length = std::hypot(along.x, along.y);
    const Vec2 direction = along_length > 0 ? times(along, 1 / along_length) : Vec2{1, 0};
    double height = std::fabs(cross(direction, up));
    if (cross(along, up) < 0) {
        // Mirrored: the same box read forwards starts on the far side of the baseline, or at
        // the far end of it and runs back.
        const Vec2 over = plus(start, up);
        // `along` still carries the map's scale here, so a width of 50 under a doubling reaches
        // 100.
        const Vec2 back = plus(start, times(along, box.width));
        const Vec2 reversed = times(direction, -1);
        // On a vertical baseline both x are 0, and the upward direction wins. Mirroring Y keeps
        // direction (1, 0) and starts at `over`; mirroring X turns (-1, 0) round and starts at
        // `back`.
        const bool keep_direction =
            direction.x > reversed.x || (direction.x == reversed.x && direction.y > reversed.y);
        start = keep_direction ? over : back;
        along = keep_direction ? direction : reversed;
    } else {
        along = direction;
    }
    Primitive& p = out.items.emplace_back();
    p.kind = PrimitiveKind::Text;
    p.x = start.x;
    p.y = flip(start.y);
    p.rotation = editor_rotation(along);
    p.color = color;
    p.text = text;
    // A sized face brings its own points, so the measured height goes unused.
    if (sized != nullptr) {
        p.font_family = sized->face.family;
        p.font_size = sized->points;
        p.font_weight = static_cast<std::uint8_t>(font_weight(sized->face));
        p.italic = sized->face.italic;
        p.known_face = true;
        return;
    }
    p.font_family = ELEMENT_FONT_FAMILY;
    p.font_size = font_point_size(height);
}

} // namespace qm
