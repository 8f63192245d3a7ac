/*
 * Draws an MTEXT by letting layout_mtext() place its text in a flat frame of its own and then
 * carrying the result into the drawing. The text style is looked up first, since its face and
 * width factor go into the layout; the frame built from direction, rotation and extrusion is then
 * composed with the placement in the context. Each laid-out fragment becomes a text box and each
 * rule a thin line, both through that one map, so letters and their underlines stay together.
 */
#include "entity_writer/mtext.h"

#include <cmath>
#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/mtext_layout.h"
#include "entity_writer/text_metrics.h"
#include "entity_writer/text_placement.h"
#include "entity_writer/text_style.h"

namespace qm {

namespace {

// Written as !(length > 0) so that a NaN length is turned away as well as zero; either gives a
// value-initialised vector instead of a division by zero.
Vec3 unit3(Vec3 v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0) || !std::isfinite(length)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

// The text's own axes in the world, seen on the drawing plane: its X from the direction 11/21
// (when it says more than the default) or from 50 in the extrusion's plane, its Y the
// extrusion crossed with it.
Affine2 mtext_frame(const dxf::MtextFields& f, const dxf::EntityExtras& extras) {
    const Vec3 normal =
        normalized_extrusion({extras.extrusion_x, extras.extrusion_y, extras.extrusion_z});
    const OcsAxes axes = ocs_axes(normal);
    Vec3 x_axis;
    // A direction of exactly (1, 0) leaves the rotation in force, while (2, 0) counts as directed
    // and the rotation is ignored. Zero or non-finite directions also fall back to the rotation.
    const bool directed = (f.direction_x != 1 || f.direction_y != 0) &&
                          std::isfinite(f.direction_x) && std::isfinite(f.direction_y) &&
                          (f.direction_x != 0 || f.direction_y != 0);
    if (directed) {
        // The direction lies in the text's plane: its Z follows from the normal.
        const double z =
            normal.z != 0 ? -(f.direction_x * normal.x + f.direction_y * normal.y) / normal.z : 0;
        // The z found above makes the axis perpendicular to the normal: with normal (0, 0.6, 0.8)
        // and direction (0, 1) it is -0.6 / 0.8 = -0.75.
        x_axis = unit3({f.direction_x, f.direction_y, z});
    } else {
        const double r =
            std::isfinite(f.rotation) ? std::fmod(f.rotation, 360.0) * RADIANS_PER_DEGREE : 0;
        x_axis = unit3({axes.x_axis.x * std::cos(r) + axes.y_axis.x * std::sin(r),
                        axes.x_axis.y * std::cos(r) + axes.y_axis.y * std::sin(r),
                        axes.x_axis.z * std::cos(r) + axes.y_axis.z * std::sin(r)});
    }
    // The order of the operands matters: normal (0, 0, 1) with X (1, 0, 0) gives Y (0, 1, 0), and
    // swapping them would mirror the text.
    const Vec3 y_axis = unit3(cross(normal, x_axis));
    // The z parts are dropped here, so text in a tilted plane comes out foreshortened.
    return {x_axis.x, x_axis.y, y_axis.x, y_axis.y, f.x, f.y};
}

// The MTEXT as in a text style of that face and width factor.
void draw_in_face(const dxf::MtextFields& f, const dxf::CommonFields& common,
                  const DrawContext& context, PrimitiveList& out, const TextFace& face,
                  double width_factor) {
    const dxf::MtextExtras& more = f.extras();
    const dxf::EntityExtras extras =
        context.drawing ? context.drawing->extras_of(common) : dxf::EntityExtras{};
    // A linked column width above zero takes precedence over the entity's own width, for wrapping
    // as well as for the attachment box.
    const MtextParams params{
        .text = f.text,
        .height = f.height,
        .width = more.linked_column_width > 0 ? more.linked_column_width : f.width,
        .attachment = f.attachment,
        .spacing_style = f.spacing_style,
        .spacing_factor = more.spacing_factor,
        .face = face,
        .width_factor = width_factor,
        .column_type = more.column_type,
        .column_count = more.column_count,
        .column_width = more.column_width,
        .column_gutter = more.column_gutter,
        .defined_height = more.defined_height,
        .column_auto_height = more.column_auto_height != 0,
        .column_heights = more.column_heights,
        .column_reversed = more.column_reversed != 0,
    };
    const MtextLayout layout = layout_mtext(params);

    const Affine2 map = compose(context.transform.placement, mtext_frame(f, extras));
    const double scale = across_scale(map, Vec2{1, 0}, Vec2{0, 1});
    const std::int32_t entity_color = entity_text_color(common, context);
    // Monochrome is tested first, so it overrides any colour code in the text. The other branches
    // agree on one packed form, red in the high byte: an RGB of 255, 0, 0 gives 0xFF0000.
    const auto color_of = [&](const MtextColor& c) -> std::int32_t {
        if (context.options.monochrome || c.kind == MtextColor::Kind::Entity) return entity_color;
        if (c.kind == MtextColor::Kind::True) return c.value & 0xFFFFFF;
        const Rgb rgb = aci_rgb(c.value);
        return (std::int32_t{rgb.r} << 16) | (std::int32_t{rgb.g} << 8) | std::int32_t{rgb.b};
    };

    for (const MtextFragment& fragment : layout.fragments) {
        TextBox box;
        box.start = {fragment.x, fragment.y};
        box.width = fragment.width;
        box.height = fragment.height;
        const double em = em_for_cap_height(fragment.face, fragment.height);
        const SizedFace sized{fragment.face, rounded_point_size(points_for_em(
                                                 std::isfinite(scale) ? em * scale : 0))};
        // The layout and its strings end with this call, which is why the text goes through keep()
        // with the output list.
        append_text_box(out, box, map, keep(out, fragment.text), color_of(fragment.color), &sized);
    }
    for (const MtextRule& rule : layout.rules) {
        const std::int32_t rgb = color_of(rule.color);
        const Rgb color{static_cast<std::uint8_t>((rgb >> 16) & 0xFF),
                        static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                        static_cast<std::uint8_t>(rgb & 0xFF)};
        // Lines take a named colour where text takes a packed one, hence the unpacking above and
        // the nearest match here.
        const Style style{.color =
                              context.options.monochrome ? ColorName::Black : nearest_color(color)};
        const Vec2 a = apply(map, Vec2{rule.x1, rule.y1});
        const Vec2 b = apply(map, Vec2{rule.x2, rule.y2});
        add_line(out, {a.x, flip(a.y)}, {b.x, flip(b.y)}, style);
    }
}

} // namespace

// Without a drawing, or with a style name it does not hold, the style is null and the width factor
// is 1.
void draw_mtext_fields(const dxf::MtextFields& f, const dxf::CommonFields& common,
                       const DrawContext& context, PrimitiveList& out) {
    const dxf::DxfStyle* style =
        context.drawing != nullptr ? find_style(*context.drawing, f.style) : nullptr;
    draw_in_face(f, common, context, out, face_of_style(style),
                 style != nullptr ? style->width_factor : 1);
}

// The entity must hold MtextFields; std::get throws on any other alternative.
void draw_mtext(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    draw_mtext_fields(std::get<dxf::MtextFields>(entity.fields), entity.common, context, out);
}

} // namespace qm
