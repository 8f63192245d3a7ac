#include "entity_writer/text.h"

#include <cmath>
#include <limits>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/text_codes.h"
#include "entity_writer/text_metrics.h"
#include "entity_writer/text_placement.h"

namespace qm {

namespace {

// NaN gives 0; values beyond the range give its nearest end.
std::int64_t saturate_to_int64(double value) {
    if (std::isnan(value)) return 0;
    constexpr double LIMIT = 9223372036854775808.0; // 2^63
    if (value >= LIMIT) return std::numeric_limits<std::int64_t>::max();
    if (value < -LIMIT) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Beyond this many degrees an angle is brought within one turn first: the editor turns a text
// a whole turn at a time, and a huge angle would keep it from ever opening the element.
constexpr double MAX_KEPT_ROTATION = 1'000'000;

// An angle that rounds to a whole turn, either way, is written as 0; any other keeps the
// drawing's angle less the editor's half-turn offset.
double editor_rotation(double rho) {
    // fmod is exact. An infinity is kept, for the sink's range check to leave the text out.
    if (std::fabs(rho) > MAX_KEPT_ROTATION && std::isfinite(rho)) rho = std::fmod(rho, 360.0);
    const std::int64_t whole_degrees = saturate_to_int64(std::round(std::fabs(rho)));
    if (whole_degrees % 360 == 0) return 0;
    return rho + -180.0;
}

// The fields a single-line text places itself by, from TEXT and ATTRIB alike.
struct SingleLine {
    std::string_view value;
    Vec2 first, second;
    double height = 1;
    double rotation = 0;
    double width_factor = 1;
    int horizontal = 0;
    int vertical = 0;
    int generation = 0;
};

Vec2 along(Vec2 p, Vec2 axis, double k) {
    return {p.x + axis.x * k, p.y + axis.y * k};
}

// The box of the text in its entity's coordinates.
TextBox single_line_box(const SingleLine& line, std::string_view shown) {
    TextBox box;
    double rotation = line.rotation;
    if (!std::isfinite(rotation)) rotation = 0;
    rotation = std::fmod(rotation, 360.0) * RADIANS_PER_DEGREE;
    box.x_axis = {std::cos(rotation), std::sin(rotation)};
    box.height = line.height;
    // A width factor that is not positive is the format's default.
    const double factor =
        std::isfinite(line.width_factor) && line.width_factor > 0 ? line.width_factor : 1;
    box.width = estimated_text_width(shown, line.height) * factor;

    const Vec2 span{line.second.x - line.first.x, line.second.y - line.first.y};
    const double length = std::hypot(span.x, span.y);
    const bool two_points = line.horizontal == 3 || line.horizontal == 5;
    Vec2 anchor = line.first;
    if (two_points && length > 0 && std::isfinite(length)) {
        box.x_axis = {span.x / length, span.y / length};
        // Aligned keeps the text's proportions, so its height follows the length.
        if (line.horizontal == 3 && box.width > 0) box.height *= length / box.width;
        box.width = length;
    } else if (!two_points && (line.horizontal != 0 || line.vertical != 0)) {
        anchor = line.second;
    }
    box.y_axis = {-box.x_axis.y, box.x_axis.x};

    double shift_x = 0, shift_y = 0;
    if (line.horizontal == 1 || line.horizontal == 4) shift_x = -box.width / 2;
    if (line.horizontal == 2) shift_x = -box.width;
    const double descender = box.height * DESCENDER_PER_HEIGHT;
    if (line.horizontal == 4 && line.vertical == 0)
        shift_y = -(box.height - descender) / 2;
    else if (!two_points && line.vertical == 1)
        shift_y = descender;
    else if (!two_points && line.vertical == 2)
        shift_y = -box.height / 2;
    else if (!two_points && line.vertical == 3)
        shift_y = -box.height;
    box.start = along(along(anchor, box.x_axis, shift_x), box.y_axis, shift_y);

    // Backwards and upside down mirror the box about the alignment point.
    auto mirror = [&](Vec2& axis) {
        const double offset = (box.start.x - anchor.x) * axis.x + (box.start.y - anchor.y) * axis.y;
        box.start = along(box.start, axis, -2 * offset);
        axis = {-axis.x, -axis.y};
    };
    if (line.generation & 2) mirror(box.x_axis);
    if (line.generation & 4) mirror(box.y_axis);
    return box;
}

void draw_single_line(const SingleLine& line, const dxf::CommonFields& common,
                      const DrawContext& context, PrimitiveList& out) {
    std::string shown = decode_special_codes(line.value);
    if (shown.empty()) return;
    const TextBox box = single_line_box(line, shown);
    append_text_box(out, box, entity_plane_map(common, context), keep(out, std::move(shown)),
                    entity_text_color(common, context));
}

} // namespace

void draw_text(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::TextFields>(entity.fields);
    draw_single_line({f.value,
                      {f.x, f.y},
                      {f.x2, f.y2},
                      f.height,
                      f.rotation,
                      f.width_factor,
                      f.horizontal,
                      f.vertical,
                      f.generation},
                     entity.common, context, out);
}

void draw_attribute_text(const dxf::Attribute& attribute, const DrawContext& context,
                         PrimitiveList& out) {
    const dxf::AttribFields& f = attribute.fields;
    if (f.flags & 1) return;
    draw_single_line(
        {f.value, {f.x, f.y}, {f.x2, f.y2}, f.height, f.rotation, 1, f.horizontal, f.vertical, 0},
        attribute.common, context, out);
}

void write_text(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::TextFields>(entity.fields);
    Primitive& p = out.items.emplace_back();
    p.kind = PrimitiveKind::Text;
    dxf::Point2 at = apply(t, {f.x, f.y});
    p.x = at.x;
    p.y = at.y;
    // The editor cannot mirror a text: under a mirroring map it is only turned.
    p.rotation = editor_rotation(t.plain_flip ? f.rotation : f.rotation + turn_degrees(t));
    p.color = f.true_color;
    p.text = f.value;
    // The style "STANDARD" stands for Arial Narrow; the font names the height's ceiling.
    p.font_family = f.style == "STANDARD" ? std::string_view("Arial Narrow") : f.style;
    p.font_size = std::ceil(t.plain_flip ? f.height : f.height * length_scale(t));
}

} // namespace qm
