#include "entity_writer/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/mtext.h"
#include "entity_writer/text_codes.h"
#include "entity_writer/text_metrics.h"
#include "entity_writer/text_placement.h"
#include "entity_writer/text_style.h"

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
    std::string_view style;
};

Vec2 along(Vec2 p, Vec2 axis, double k) {
    return {p.x + axis.x * k, p.y + axis.y * k};
}

bool two_points(const SingleLine& line) {
    return line.horizontal == 3 || line.horizontal == 5;
}

// The face and em (in the entity's units) the element draws a text in, and its advance in em.
struct Sizing {
    TextFace face;
    double em = 0;
    double advance = 0;
};

// The face of the style, or its twin of the other width, and the size, whose box comes
// nearest to the box CAD draws the text in: `width` by `height`. Aligned texts must span
// their two points, fit texts too unless that would make them taller than given; any other
// takes the size of its height or of its width. Nearness is the sum of the two sides' errors
// relative to CAD's, which keeps a text inside CAD's box: a narrowed text (41 below 1) is set
// smaller unless the narrow twin fits it, a widened one keeps its height.
Sizing nearest_sizing(TextFace face, double face_advance, std::string_view shown, double width,
                      double height, int horizontal) {
    TextFace candidates[2] = {face, face};
    int count = 1;
    if (face.design == FaceDesign::Sans || face.design == FaceDesign::SansNarrow) {
        const FaceDesign twin =
            face.design == FaceDesign::Sans ? FaceDesign::SansNarrow : FaceDesign::Sans;
        candidates[count++] = make_face(twin, face.bold, face.italic);
    }
    Sizing best{face, em_for_cap_height(face, height), face_advance};
    double best_error = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const TextFace& f = candidates[i];
        const double advance = i == 0 ? face_advance : text_advance(f, shown);
        const double cap = face_heights(f).cap_height;
        const double by_height = em_for_cap_height(f, height);
        const double by_width = advance > 0 ? width / advance : by_height;
        double ems[2] = {by_height, by_width};
        int sizes = 2;
        if (horizontal == 3) {
            ems[0] = by_width;
            sizes = 1;
        } else if (horizontal == 5) {
            ems[0] = std::min(by_height, by_width);
            sizes = 1;
        }
        for (int k = 0; k < sizes; ++k) {
            const double em = ems[k];
            const double error =
                std::fabs(advance * em / width - 1) + std::fabs(cap * em / height - 1);
            if (error < best_error) {
                best_error = error;
                best = {f, em, advance};
            }
        }
    }
    return best;
}

struct PlacedLine {
    TextBox box;
    SizedFace sized;
};

// The box of the text in its entity's coordinates and the font that fills it. The point size
// is rounded where the map puts the text, and the text laid out in the size it names.
PlacedLine place_single_line(const SingleLine& line, std::string_view shown, TextFace face,
                             const Affine2& map) {
    PlacedLine placed;
    TextBox& box = placed.box;
    double rotation = line.rotation;
    if (!std::isfinite(rotation)) rotation = 0;
    rotation = std::fmod(rotation, 360.0) * RADIANS_PER_DEGREE;
    box.x_axis = {std::cos(rotation), std::sin(rotation)};
    // A width factor that is not positive is the format's default.
    const double factor =
        std::isfinite(line.width_factor) && line.width_factor > 0 ? line.width_factor : 1;
    const double height = line.height;

    const Vec2 span{line.second.x - line.first.x, line.second.y - line.first.y};
    const double length = std::hypot(span.x, span.y);
    const double face_advance = text_advance(face, shown);
    const double natural = face_advance * em_for_cap_height(face, height) * factor;
    // CAD's box: aligned texts span their points at their proportions, fit texts at their
    // height; every other is as wide as its face, widened by the factor.
    double cad_width = natural, cad_height = height;
    const bool spans = two_points(line) && length > 0 && std::isfinite(length) && natural > 0;
    Vec2 anchor = line.first;
    if (spans) {
        box.x_axis = {span.x / length, span.y / length};
        cad_width = length;
        if (line.horizontal == 3) cad_height = height * length / natural;
    } else if (!two_points(line) && (line.horizontal != 0 || line.vertical != 0)) {
        anchor = line.second;
    }
    box.y_axis = {-box.x_axis.y, box.x_axis.x};

    // A text of its face's own width is drawn in that face at its height.
    Sizing sizing{face, em_for_cap_height(face, height), face_advance};
    if (spans || factor != 1)
        sizing = nearest_sizing(face, face_advance, shown, cad_width, cad_height,
                                spans ? line.horizontal : 0);
    if (!(sizing.em > 0) || !std::isfinite(sizing.em)) sizing.em = em_for_cap_height(face, height);
    const double scale = across_scale(map, box.x_axis, box.y_axis);
    const bool scaled = scale > 0 && std::isfinite(scale);
    placed.sized = {sizing.face,
                    rounded_point_size(points_for_em(sizing.em * (scaled ? scale : 0)))};
    // The text as the editor lays it out: in the size written.
    const double em = scaled ? placed.sized.points / points_for_em(1) / scale : sizing.em;
    const FaceHeights heights = face_heights(sizing.face);
    box.width = sizing.advance * em;
    box.height = heights.cap_height * em;
    const double descent = -heights.descender * em;

    double shift_x = 0, shift_y = 0;
    if (line.horizontal == 1 || line.horizontal == 4) shift_x = -box.width / 2;
    if (line.horizontal == 2) shift_x = -box.width;
    if (line.horizontal == 4 && line.vertical == 0)
        shift_y = -(box.height - descent) / 2;
    else if (!two_points(line) && line.vertical == 1)
        shift_y = descent;
    else if (!two_points(line) && line.vertical == 2)
        shift_y = -box.height / 2;
    else if (!two_points(line) && line.vertical == 3)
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
    return placed;
}

void draw_single_line(const SingleLine& line, const dxf::CommonFields& common,
                      const DrawContext& context, PrimitiveList& out) {
    std::string shown = decode_special_codes(line.value);
    if (shown.empty()) return;
    const dxf::DxfStyle* style =
        context.drawing != nullptr ? find_style(*context.drawing, line.style) : nullptr;
    const Affine2 map = entity_plane_map(common, context);
    const PlacedLine placed = place_single_line(line, shown, face_of_style(style), map);
    append_text_box(out, placed.box, map, keep(out, std::move(shown)),
                    entity_text_color(common, context), &placed.sized);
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
                      f.generation,
                      f.style},
                     entity.common, context, out);
}

namespace {

constexpr std::int16_t INVISIBLE = 1, CONSTANT = 2;

// An attribute showing `shown` (its value, or an ATTDEF's tag) in its place and look.
void draw_attribute(const dxf::AttribFields& f, std::string_view shown,
                    const dxf::CommonFields& common, const DrawContext& context,
                    PrimitiveList& out) {
    if (f.mtext != nullptr) {
        dxf::MtextFields mtext = *f.mtext;
        mtext.text = shown;
        draw_mtext_fields(mtext, common, context, out);
        return;
    }
    const dxf::AttribExtras& more = f.extras();
    draw_single_line({shown,
                      {f.x, f.y},
                      {more.x2, more.y2},
                      f.height,
                      f.rotation,
                      more.width_factor,
                      f.horizontal,
                      f.vertical,
                      f.generation,
                      f.style},
                     common, context, out);
}

// A tag as the text of an MTEXT: its backslashes and braces are not codes.
std::string literal_mtext(std::string_view text) {
    std::string literal;
    for (char c : text) {
        if (c == '\\' || c == '{' || c == '}') literal += '\\';
        literal += c;
    }
    return literal;
}

} // namespace

void draw_attribute_text(const dxf::Attribute& attribute, const DrawContext& context,
                         PrimitiveList& out) {
    const dxf::AttribFields& f = attribute.fields;
    if (f.flags & INVISIBLE) return;
    draw_attribute(f, f.mtext != nullptr ? f.mtext->text : f.value, attribute.common, context, out);
}

void draw_attribute_definition(const dxf::DxfEntity& entity, const DrawContext& context, bool top,
                               PrimitiveList& out) {
    const auto& f = std::get<dxf::AttribFields>(entity.fields);
    if (top) {
        const std::string tag = f.mtext != nullptr ? literal_mtext(f.tag) : std::string(f.tag);
        draw_attribute(f, tag, entity.common, context, out);
    } else if ((f.flags & CONSTANT) != 0 && (f.flags & INVISIBLE) == 0) {
        draw_attribute(f, f.mtext != nullptr ? f.mtext->text : f.value, entity.common, context,
                       out);
    }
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
