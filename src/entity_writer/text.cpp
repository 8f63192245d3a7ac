#include "entity_writer/text.h"

#include <cmath>
#include <limits>

#include "entity_writer/conventions.h"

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

} // namespace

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
