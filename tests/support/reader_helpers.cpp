/*
 * Turns loaded drawings into text that a test can compare as a string, and builds UTF-16 input
 * from UTF-8. Bytes go through the reader, then each entity's type name, handle and fields are
 * appended to one string by a visitor over the field variant. The loading helpers differ in how
 * they treat a failure: one reports it to the test framework, the others put it in the returned
 * text. Nothing is kept between calls.
 */
#include "reader_helpers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <variant>

namespace qm::test {

namespace {

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// double, so 0.1 gives "0.1" and 2.0 gives "2". The result is not NUL-terminated, hence the length
// taken from res.ptr.
std::string num(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Appends the pieces one by one: g++ 12 at -O2 warns falsely (-Wrestrict) on chains of
// "text" + std::string.
void put(std::string& out, std::initializer_list<std::string_view> pieces) {
    // The pieces are only views. Temporaries such as num(x) in a caller's list live until the end
    // of the calling statement, which is long enough for this copy.
    for (std::string_view piece : pieces) out += piece;
}

// The leading space separates the point from what precedes it, so callers add no separator of
// their own: (1, 2.5) appends " 1,2.5".
void put_point(std::string& out, double x, double y) {
    put(out, {" ", num(x), ",", num(y)});
}

// Visitor that appends to the caller's string. It holds a reference, so that string must outlive
// the visit.
struct Summarize {
    std::string& out;
    void operator()(const dxf::LineFields& f) const {
        put_point(out, f.x1, f.y1);
        put_point(out, f.x2, f.y2);
        put(out, {" t=", num(f.thickness)});
    }
    void operator()(const dxf::CircleFields& f) const {
        put_point(out, f.x, f.y);
        put(out, {" r=", num(f.radius), " t=", num(f.thickness)});
    }
    void operator()(const dxf::ArcFields& f) const {
        put_point(out, f.x, f.y);
        put(out, {" r=", num(f.radius), " ", num(f.start_angle), "..", num(f.end_angle),
                  " t=", num(f.thickness)});
    }
    void operator()(const dxf::EllipseFields& f) const {
        put_point(out, f.x, f.y);
        put(out, {" major_x=", num(f.major_x), " ratio=", num(f.ratio)});
    }
    void operator()(const dxf::TextFields& f) const {
        put_point(out, f.x, f.y);
        put(out, {" h=", num(f.height), " rot=", num(f.rotation), " color=",
                  std::to_string(f.true_color), " value=[", f.value, "] style=[", f.style, "]"});
    }
    void operator()(const dxf::SolidFields& f) const {
        for (const auto& c : f.corners) put_point(out, c.x, c.y);
        put(out, {" t=", num(f.thickness)});
    }
    void operator()(const dxf::LwPolylineFields& f) const {
        for (const auto& p : f.vertices) put_point(out, p.x, p.y);
        put(out, {" t=", num(f.thickness)});
    }
    void operator()(const dxf::PolylineFields& f) const {
        for (const auto& p : f.vertices) put_point(out, p.x, p.y);
        put(out, {" t=", num(f.thickness)});
    }
    void operator()(const dxf::SplineFields& f) const {
        put(out, {" degree=", std::to_string(f.degree), " knots"});
        for (double k : f.knots) put(out, {" ", num(k)});
        out += " points";
        for (const auto& p : f.control_points) put_point(out, p.x, p.y);
    }
    // Catches each field type without an overload above, so that std::visit compiles for the whole
    // variant. For an exact match the non-template overload wins, so this adds nothing only for
    // the remaining types, whose summary is then just the type name and any handle.
    template <class Fields> void operator()(const Fields&) const {}
};

// Writes one 16-bit unit as two bytes. The unit must be below 0x10000; larger code points are
// split into surrogates by the caller.
void append_utf16(std::string& out, std::uint32_t unit, bool big_endian) {
    char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
}

std::string entity_summary(const dxf::DxfEntity& entity) {
    std::string out(dxf::type_name(entity.type()));
    if (!entity.handle.empty()) put(out, {" #", entity.handle});
    std::visit(Summarize{out}, entity.fields);
    return out;
}

} // namespace

std::string drawing_summary(const dxf::DxfDrawing& drawing) {
    std::string out;
    for (const auto& e : drawing.entities) put(out, {entity_summary(e), "\n"});
    return out;
}

dxf::DxfDrawing load_dxf(std::string_view bytes) {
    dxf::LoadResult result = dxf::load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<dxf::Error>(&result)) {
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with
        // the empty drawing returned below.
        ADD_FAILURE() << "load failed: " << dxf::describe(*error);
        return {};
    }
    return std::move(std::get<dxf::DxfDrawing>(result));
}

std::string result_summary(const dxf::LoadResult& result) {
    if (auto* error = std::get_if<dxf::Error>(&result)) return "Error: " + dxf::describe(*error);
    return drawing_summary(std::get<dxf::DxfDrawing>(result));
}

std::string load_summary(std::string_view bytes) {
    return result_summary(dxf::load_drawing_from_bytes(bytes));
}

std::string utf16_with_bom(std::string_view utf8, bool big_endian) {
    std::string out;
    // The mark goes through the same byte order as the text: FE FF for big-endian, FF FE for
    // little-endian.
    append_utf16(out, 0xFEFF, big_endian);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        std::uint32_t cp;
        int extra;
        // The lead byte gives the sequence length and the high bits of the code point. For E2 82
        // AC, E2 leaves 2 with two bytes to follow, and the loop below makes (2 << 6 | 0x02) << 6
        // | 0x2C = 0x20AC. The input must be valid UTF-8, as lead and continuation bytes are
        // masked without being checked.
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if (*p < 0xE0) {
            cp = *p & 0x1Fu;
            extra = 1;
        } else if (*p < 0xF0) {
            cp = *p & 0x0Fu;
            extra = 2;
        } else {
            cp = *p & 0x07u;
            extra = 3;
        }
        ++p;
        // The p < end test keeps a sequence cut short at the end of the text from reading past it.
        for (int i = 0; i < extra && p < end; ++i, ++p) cp = (cp << 6) | (*p & 0x3Fu);
        // Code points beyond 16 bits become a surrogate pair of ten bits each: 0x1F600 less
        // 0x10000 is 0xF600, which gives D83D and then DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append_utf16(out, 0xD800 + (cp >> 10), big_endian);
            append_utf16(out, 0xDC00 + (cp & 0x3FF), big_endian);
        } else {
            append_utf16(out, cp, big_endian);
        }
    }
    return out;
}

std::string types_of(const dxf::DxfDrawing& drawing) {
    std::string s;
    for (const dxf::DxfEntity& e : drawing.entities) {
        if (!s.empty()) s += ' ';
        // Entities held as OtherFields carry their own name, which tells them apart where the type
        // alone would not.
        if (const auto* other = std::get_if<dxf::OtherFields>(&e.fields))
            s += other->name;
        else
            s += type_name(e.type());
    }
    return s;
}

} // namespace qm::test
