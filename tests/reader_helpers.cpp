/*
 * Turns loaded drawings into plain text that tests can compare, and UTF-8 text into UTF-16 input
 * for the reader. `load_summary` loads the bytes and returns either the error's description or
 * `drawing_summary`, which puts one `entity_summary` on each line. That one starts with the type
 * name and handle and lets `Summarize` append the fields of whichever variant the entity holds.
 * `utf16_with_bom` stands apart and builds its result one code unit at a time through
 * `append_utf16`.
 */
#include "reader_helpers.h"

#include <charconv>
#include <cstdint>
#include <variant>

namespace qm::test {

namespace {

// Without a precision, `to_chars` gives the shortest text that reads back as the same double, so
// even a last-bit difference shows in a summary: 3.0 gives "3" and 0.1 gives "0.1". That text is
// far shorter than 64 characters, so the result's error code needs no check.
std::string num(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Writes into the caller's string, which must outlive the visit. Each value brings its own leading
// space, so a line from 0,0 to 10,5 adds " 0,0 10,5 t=0".
struct Summarize {
    std::string& out;
    void operator()(const dxf::LineFields& f) const {
        out += " " + num(f.x1) + "," + num(f.y1) + " " + num(f.x2) + "," + num(f.y2) +
               " t=" + num(f.thickness);
    }
    void operator()(const dxf::CircleFields& f) const {
        out += " " + num(f.x) + "," + num(f.y) + " r=" + num(f.radius) + " t=" + num(f.thickness);
    }
    void operator()(const dxf::ArcFields& f) const {
        out += " " + num(f.x) + "," + num(f.y) + " r=" + num(f.radius) + " " + num(f.start_angle) +
               ".." + num(f.end_angle) + " t=" + num(f.thickness);
    }
    void operator()(const dxf::EllipseFields& f) const {
        out += " " + num(f.x) + "," + num(f.y) + " major_x=" + num(f.major_x) +
               " ratio=" + num(f.ratio);
    }
    void operator()(const dxf::TextFields& f) const {
        out += " " + num(f.x) + "," + num(f.y) + " h=" + num(f.height) + " rot=" + num(f.rotation) +
               " color=" + std::to_string(f.true_color) + " value=[" + std::string(f.value) +
               "] style=[" + std::string(f.style) + "]";
    }
    void operator()(const dxf::SolidFields& f) const {
        for (const auto& c : f.corners) out += " " + num(c.x) + "," + num(c.y);
        out += " t=" + num(f.thickness);
    }
    void operator()(const dxf::LwPolylineFields& f) const {
        for (const auto& p : f.vertices) out += " " + num(p.x) + "," + num(p.y);
        out += " t=" + num(f.thickness);
    }
    void operator()(const dxf::PolylineFields& f) const {
        for (const auto& p : f.vertices) out += " " + num(p.x) + "," + num(p.y);
        out += " t=" + num(f.thickness);
    }
    void operator()(const dxf::SplineFields& f) const {
        out += " degree=" + std::to_string(f.degree) + " knots";
        for (double k : f.knots) out += " " + num(k);
        out += " points";
        for (const auto& p : f.control_points) out += " " + num(p.x) + "," + num(p.y);
    }
    // Needed for the visit to compile; such an entity shows only its type name and any handle.
    void operator()(const dxf::OtherFields&) const {}
};

// `unit` must fit in 16 bits, as higher bits are dropped. 0xFEFF becomes FE FF in big-endian order
// and FF FE in little-endian.
void append_utf16(std::string& out, std::uint32_t unit, bool big_endian) {
    char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
}

} // namespace

std::string entity_summary(const dxf::DxfEntity& entity) {
    std::string out(dxf::type_name(entity.type()));
    if (!entity.handle.empty()) out += " #" + std::string(entity.handle);
    std::visit(Summarize{out}, entity.fields);
    return out;
}

std::string drawing_summary(const dxf::DxfDrawing& drawing) {
    std::string out;
    for (const auto& e : drawing.entities) out += entity_summary(e) + "\n";
    return out;
}

std::string load_summary(std::string_view bytes) {
    dxf::LoadResult result = dxf::load_drawing_from_bytes(bytes);
    if (auto* error = std::get_if<dxf::Error>(&result)) return "Error: " + dxf::describe(*error);
    return drawing_summary(std::get<dxf::DxfDrawing>(result));
}

std::string utf16_with_bom(std::string_view utf8, bool big_endian) {
    std::string out;
    append_utf16(out, 0xFEFF, big_endian);
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        std::uint32_t cp;
        int extra;
        // The lead byte gives the sequence's length and its first bits. Nothing checks the
        // encoding, so `utf8` must be valid.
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
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. The test against `end`
        // keeps a cut-off last sequence from reading past the input.
        for (int i = 0; i < extra && p < end; ++i, ++p) cp = (cp << 6) | (*p & 0x3Fu);
        if (cp >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, whose upper
            // bits give D83D and lower ten bits DE00.
            cp -= 0x10000;
            append_utf16(out, 0xD800 + (cp >> 10), big_endian);
            append_utf16(out, 0xDC00 + (cp & 0x3FF), big_endian);
        } else {
            append_utf16(out, cp, big_endian);
        }
    }
    return out;
}

} // namespace qm::test
