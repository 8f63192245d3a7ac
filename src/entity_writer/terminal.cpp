/*
 * Recognises POINT entities on a chosen layer and writes each as a terminal primitive with a
 * transformed position and a side. A caller tests an entity first and then writes it, because
 * writing reads the POINT fields without checking the type, and std::get throws for another kind.
 */
#include "entity_writer/terminal.h"

#include <cmath>

#include "entity_writer/drawing_tables.h"
#include "entity_writer/geometry.h"

namespace qm {

namespace {

// The quadrant nearest to the angle, counted counter-clockwise from the X axis.
char side_of_degrees(double degrees) {
    constexpr char SIDES[] = {'e', 'n', 'w', 's'};
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0) turn += 360;
    // Adding a half before the floor rounds to the nearest quarter, halves upward: 45 gives 1,
    // 'n'. From 315 on the result is 4, which the remainder brings back to 'e'.
    auto quarter = static_cast<int>(std::floor(turn / 90 + 0.5)) % 4;
    return SIDES[quarter];
}

} // namespace

std::string_view layer_name(const dxf::DxfDrawing& drawing, std::uint32_t layer) {
    return layer == 0 ? std::string_view("0") : drawing.name(layer);
}

bool is_terminal_point(const dxf::DxfEntity& entity, const dxf::DxfDrawing& drawing,
                       std::string_view terminal_layer) {
    // Compares the layer as stored, with no inheritance from a block reference; is_terminal
    // handles that.
    return entity.type() == dxf::EntityType::Point &&
           same_table_name(layer_name(drawing, entity.common.layer), terminal_layer);
}

char orientation_of_angle(double degrees, const Transform& t) {
    const Affine2& m = t.placement;
    // A placement that keeps angles (no turn, no mirror, one scale) keeps the angle's digits.
    if (t.plain_flip || (m.b == 0 && m.c == 0 && m.a == m.d && m.a > 0))
        return side_of_degrees(degrees);
    // Sends a unit direction through the linear part only, as a translation does not turn it.
    // Mirrored in x, 0 degrees becomes (-1, 0) and so 'w'.
    Affine2 turn = rotation_degrees(degrees);
    Vec2 direction = apply_linear(m, Vec2{turn.a, turn.b});
    // A placement that flattens the direction to nothing leaves no angle to measure, so the
    // drawing's own is used.
    if (direction.x == 0 && direction.y == 0) return side_of_degrees(degrees);
    return side_of_degrees(std::atan2(direction.y, direction.x) * DEGREES_PER_RADIAN);
}

void write_terminal(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::PointFields>(entity.fields);
    Primitive& p = out.items.emplace_back();
    p.kind = PrimitiveKind::Terminal;
    dxf::Point2 at = apply(t, {f.x, f.y});
    p.x = at.x;
    p.y = at.y;
    p.orientation = f.angle_given ? orientation_of_angle(f.angle, t) : 0;
}

bool is_terminal(const dxf::DxfEntity& entity, const DrawContext& context) {
    // With no terminal layer chosen, or no drawing to look names up in, no entity is a terminal.
    if (context.options.terminal_layer.empty() || context.drawing == nullptr ||
        entity.type() != dxf::EntityType::Point)
        return false;
    std::uint32_t layer =
        context.tables != nullptr
            ? effective_layer(*context.tables, entity.common.layer, context.inherited)
            : (entity.common.layer == 0 ? context.inherited.layer : entity.common.layer);
    return same_table_name(layer_name(*context.drawing, layer), context.options.terminal_layer);
}

void draw_terminal(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    write_terminal(entity, context.transform, out);
}

} // namespace qm
