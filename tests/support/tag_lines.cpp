/*
 * Writes tags and loaded entities as lines of text, so that a test can compare plain strings and
 * see any difference in the failure message. Tags are formatted according to their value type,
 * entities according to the record held in their field variant. The loading helpers give a failure
 * back as text instead of failing the test, which lets a test expect one. Hexadecimal text can be
 * turned into the bytes to load.
 */
#include "tag_lines.h"

#include <charconv>
#include <type_traits>
#include <variant>

namespace qm::test {

using namespace qm::dxf;

std::string number_text(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string tag_text(const Tag& tag) {
    std::string value;
    // The value type decides which member of the tag is read: real, integer or text. Types without
    // a case of their own are taken from the text.
    switch (tag.type) {
    case ValueType::Double:
        value = number_text(tag.real);
        break;
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Bool:
        value = std::to_string(tag.integer);
        break;
    case ValueType::Binary:
        // The unsigned type matters: a plain char may be negative for bytes from 0x80 up, and c >>
        // 4 would then index before the table. The byte 0xA5 gives "A5".
        for (unsigned char c : tag.text) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            value += HEX[c >> 4];
            value += HEX[c & 15];
        }
        break;
    default:
        value = std::string(tag.text);
        break;
    }
    return std::to_string(tag.code) + "/" + value;
}

// Each point brings its own leading space, so an empty list adds nothing and callers can append
// the result directly.
std::string point_list(std::span<const Point2> points) {
    std::string s;
    for (const Point2& p : points) s += " (" + number_text(p.x) + "," + number_text(p.y) + ")";
    return s;
}

std::vector<std::string> entity_lines(const DxfDrawing& drawing) {
    std::vector<std::string> lines;
    for (const DxfEntity& e : drawing.entities) {
        std::string s = std::string(type_name(e.type())) + " [" + std::string(e.handle) + "]";
        auto n = [](double v) { return " " + number_text(v); };
        std::visit(
            [&](const auto& f) {
                using F = std::decay_t<decltype(f)>;
                // The branches are chosen at compile time, since each names members that other
                // records need not have. A record type matching no branch adds nothing, and its
                // line holds only the type and the handle in brackets.
                if constexpr (std::is_same_v<F, LineFields>)
                    s += n(f.x1) + n(f.y1) + n(f.x2) + n(f.y2) + n(f.thickness);
                else if constexpr (std::is_same_v<F, CircleFields>)
                    s += n(f.x) + n(f.y) + n(f.radius) + n(f.thickness);
                else if constexpr (std::is_same_v<F, ArcFields>)
                    s += n(f.x) + n(f.y) + n(f.radius) + n(f.start_angle) + n(f.end_angle) +
                         n(f.thickness);
                else if constexpr (std::is_same_v<F, EllipseFields>)
                    s += n(f.x) + n(f.y) + n(f.major_x) + n(f.ratio);
                else if constexpr (std::is_same_v<F, TextFields>)
                    s += n(f.x) + n(f.y) + n(f.height) + n(f.rotation) + " " +
                         std::to_string(f.true_color) + " '" + std::string(f.value) + "' '" +
                         std::string(f.style) + "'";
                else if constexpr (std::is_same_v<F, SolidFields>)
                    s += point_list(f.corners) + n(f.thickness);
                else if constexpr (std::is_same_v<F, LwPolylineFields>)
                    s += point_list(f.vertices) + n(f.thickness);
                else if constexpr (std::is_same_v<F, PolylineFields>)
                    s += point_list(f.vertices) + n(f.thickness);
                else if constexpr (std::is_same_v<F, SplineFields>) {
                    // The words "knots" and "points" mark where each list starts, as both have
                    // varying lengths and would otherwise run together.
                    s += " degree " + std::to_string(f.degree) + " knots";
                    for (double k : f.knots) s += n(k);
                    s += " points" + point_list(f.control_points);
                }
            },
            e.fields);
        lines.push_back(s);
    }
    return lines;
}

std::vector<std::string> load_entities(const std::string& bytes) {
    LoadResult result = load_drawing_from_bytes(bytes);
    // The failure is the only line returned, so it cannot be mistaken for part of an entity list.
    if (auto* error = std::get_if<Error>(&result)) return {"failed: " + describe(*error)};
    return entity_lines(std::get<DxfDrawing>(result));
}

std::string load_failure(const std::string& bytes) {
    LoadResult result = load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<Error>(&result)) return describe(*error);
    return "loaded";
}

std::string from_hex(std::string_view hex) {
    std::string s;
    // The first digit of a pair waits here until the second arrives; -1 means none is waiting.
    int high = -1;
    for (char c : hex) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        // Skipping a separator leaves a waiting digit in place, so "4 1-42" gives the bytes 41 and
        // 42. A single digit left at the end produces no byte.
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            s += static_cast<char>(high * 16 + d);
            high = -1;
        }
    }
    return s;
}

} // namespace qm::test
