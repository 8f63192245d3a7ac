#include "entity_writer/text.h"

#include <charconv>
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

// An angle that rounds to a whole turn, either way, is written as the integer 0; any other
// keeps the drawing's angle less the editor's half-turn offset.
void set_rotation(XmlNode& node, double rho) {
    // fmod is exact. An infinity is kept, for the driver's range check to leave the text out.
    if (std::fabs(rho) > MAX_KEPT_ROTATION && std::isfinite(rho)) rho = std::fmod(rho, 360.0);
    const std::int64_t whole_degrees = saturate_to_int64(std::round(std::fabs(rho)));
    if (whole_degrees % 360 == 0) {
        node.set_attribute("rotation", std::int32_t{0});
        return;
    }
    node.set_attribute("rotation", rho + -180.0);
}

} // namespace

std::string text_color_text(std::int32_t true_color) {
    char digits[8];
    auto res =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(true_color), 16);
    const auto length = static_cast<size_t>(res.ptr - digits);
    std::string text = "#";
    if (length < 6) text.append(6 - length, '0');
    text.append(digits, length);
    return text;
}

std::string font_text(std::string_view style_name, double height) {
    std::string text(style_name == "STANDARD" ? std::string_view("Arial Narrow") : style_name);
    text += ',';
    text += format_number(std::ceil(height));
    text += ",-1,5,0,0,0,0,0,0,normal";
    return text;
}

XmlNode write_text(const dxf::DxfEntity& entity) {
    const auto& f = std::get<dxf::TextFields>(entity.fields);
    XmlNode node = XmlNode::create("text");
    node.set_attribute("x", f.x);
    node.set_attribute("y", flip(f.y));
    set_rotation(node, f.rotation);
    node.set_attribute("color", text_color_text(f.true_color));
    node.set_attribute("text", f.value);
    node.set_attribute("font", font_text(f.style, f.height));
    return node;
}

} // namespace qm
