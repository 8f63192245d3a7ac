#include "entity_writer/ellipse.h"

#include "entity_writer/conventions.h"
#include "entity_writer/round_shape.h"

namespace qm {

void write_ellipse(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::EllipseFields>(entity.fields);
    const double a = f.major_x;
    const double k = f.ratio;
    // Each product is rounded before the subtraction that follows (the build forbids fused
    // multiply-adds): the digits depend on the rounding of each step.
    const double minor = a * k;
    // The major axis is taken as horizontal there too.
    if (!t.plain_flip)
        return add_placed_curve(out, EllipticArc{{f.x, f.y}, {a, 0}, {0, minor}}, t, STYLE_THIN);
    const double height = (a + a) * k;
    Primitive& p = out.items.emplace_back();
    p.kind = PrimitiveKind::Ellipse;
    p.x = f.x - a;
    p.y = flip(f.y) - minor;
    p.height = height;
    p.width = a + a;
    p.style = STYLE_THIN;
}

} // namespace qm
