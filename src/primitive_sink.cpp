#include "primitive_sink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "markup.h"
#include "number_text.h"

namespace qm {

namespace {

// Written this way round, a NaN fails the test as well.
bool number_in_range(double v) {
    return std::fabs(v) <= MAX_NUMBER_MAGNITUDE;
}

// Appends attributes to an attribute text in `buf`, whose bytes from `used` on are room: the
// numbers are written straight into it, and it only grows, so the room is rarely made anew.
struct AttributeText {
    std::string& buf;
    size_t used = 0;

    // Room for one attribute whose name and value together take at most `bytes`.
    char* room(size_t bytes) {
        size_t need = used + bytes + 4;
        if (need > buf.size()) buf.resize(std::max(need, 2 * buf.size()));
        return buf.data() + used;
    }
    void finish(char* end) { used = static_cast<size_t>(end - buf.data()); }

    static char* open(char* p, std::string_view name) {
        *p++ = ' ';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        *p++ = '=';
        *p++ = '"';
        return p;
    }

    void number(std::string_view name, double value) {
        char* p = open(room(name.size() + MAX_NUMBER_TEXT), name);
        p += format_number_to(p, value);
        *p++ = '"';
        finish(p);
    }
    // A value with none of the five escaped characters: fixed words, numbers' text.
    void word(std::string_view name, std::string_view value) {
        char* p = open(room(name.size() + value.size()), name);
        std::memcpy(p, value.data(), value.size());
        p += value.size();
        *p++ = '"';
        finish(p);
    }
    // Text from the drawing, escaped, at `p` (room for MAX_MARKUP_REPLACEMENT bytes a byte).
    static char* escaped(char* p, std::string_view value) {
        for (char c : value) {
            std::string_view rep = MARKUP_REPLACEMENT[static_cast<unsigned char>(c)];
            if (rep.empty()) {
                *p++ = c;
                continue;
            }
            std::memcpy(p, rep.data(), rep.size());
            p += rep.size();
        }
        return p;
    }
    void text(std::string_view name, std::string_view value) {
        char* p = open(room(name.size() + MAX_MARKUP_REPLACEMENT * value.size()), name);
        p = escaped(p, value);
        *p++ = '"';
        finish(p);
    }
    // "x<k>" and "y<k>": both names share the digits.
    void point(std::uint64_t k, dxf::Point2 at) {
        char name[24];
        auto end = std::to_chars(name + 1, name + sizeof name, k).ptr;
        std::string_view view(name, static_cast<size_t>(end - name));
        name[0] = 'x';
        number(view, at.x);
        name[0] = 'y';
        number(view, at.y);
    }
};

// "#" and at least six lower-case hex digits of the colour's 32 bits; longer texts are kept
// whole. The editor ignores a colour without the "#".
void color_text(AttributeText& attrs, std::int32_t true_color) {
    char text[16] = "#00000";
    char digits[8];
    auto res =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(true_color), 16);
    auto length = static_cast<size_t>(res.ptr - digits);
    size_t pad = length < 6 ? 6 - length : 0;
    std::memcpy(text + 1 + pad, digits, length);
    attrs.word("color", std::string_view(text, 1 + pad + length));
}

// "<family>,<size>,-1,5,0,0,0,0,0,0,normal": the editor's description of a font. Only the
// family needs escaping: the rest is number text and fixed words.
void font_text(AttributeText& attrs, std::string_view family, double size) {
    constexpr std::string_view NAME = "font";
    constexpr std::string_view TAIL = ",-1,5,0,0,0,0,0,0,normal";
    char* p = attrs.open(attrs.room(NAME.size() + MAX_MARKUP_REPLACEMENT * family.size() + 1 +
                                    MAX_NUMBER_TEXT + TAIL.size()),
                         NAME);
    p = AttributeText::escaped(p, family);
    *p++ = ',';
    p += format_number_to(p, size);
    std::memcpy(p, TAIL.data(), TAIL.size());
    p += TAIL.size();
    *p++ = '"';
    attrs.finish(p);
}

std::string_view end_name(LineEnd end) {
    switch (end) {
    case LineEnd::None:
        break;
    case LineEnd::Simple:
        return "simple";
    case LineEnd::Triangle:
        return "triangle";
    case LineEnd::Circle:
        return "circle";
    case LineEnd::Diamond:
        return "diamond";
    }
    return "none";
}

} // namespace

bool in_range(const Primitive& p, const PrimitiveList& list) {
    switch (p.kind) {
    case PrimitiveKind::Line:
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.x2) &&
               number_in_range(p.y2) && number_in_range(p.end_length1) &&
               number_in_range(p.end_length2);
    case PrimitiveKind::Arc:
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.width) &&
               number_in_range(p.height) && number_in_range(p.start) && number_in_range(p.angle);
    case PrimitiveKind::Ellipse:
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.width) &&
               number_in_range(p.height);
    case PrimitiveKind::Polygon:
        for (const dxf::Point2& point : points_of(list, p))
            if (!number_in_range(point.x) || !number_in_range(point.y)) return false;
        return true;
    case PrimitiveKind::Text:
        // The font's size is part of a text, not a number of its own.
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.rotation);
    case PrimitiveKind::Terminal:
        return number_in_range(p.x) && number_in_range(p.y);
    }
    return false;
}

std::string_view element_name(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::Line:
        return "line";
    case PrimitiveKind::Arc:
        return "arc";
    case PrimitiveKind::Ellipse:
        return "ellipse";
    case PrimitiveKind::Polygon:
        return "polygon";
    case PrimitiveKind::Text:
        return "text";
    case PrimitiveKind::Terminal:
        return "terminal";
    }
    return "";
}

std::string_view render_attributes(std::string& buffer, const Primitive& p,
                                   const PrimitiveList& list) {
    AttributeText attrs{buffer};
    switch (p.kind) {
    case PrimitiveKind::Line:
        attrs.number("x1", p.x);
        attrs.number("y1", p.y);
        attrs.number("length1", p.end_length1);
        attrs.word("end1", end_name(p.end1));
        attrs.number("x2", p.x2);
        attrs.number("y2", p.y2);
        attrs.number("length2", p.end_length2);
        attrs.word("end2", end_name(p.end2));
        break;
    case PrimitiveKind::Arc:
        attrs.number("x", p.x);
        attrs.number("y", p.y);
        attrs.number("width", p.width);
        attrs.number("height", p.height);
        attrs.number("start", p.start);
        attrs.number("angle", p.angle);
        break;
    case PrimitiveKind::Ellipse:
        attrs.number("x", p.x);
        attrs.number("y", p.y);
        attrs.number("height", p.height);
        attrs.number("width", p.width);
        break;
    case PrimitiveKind::Polygon: {
        std::uint64_t k = 0;
        for (const dxf::Point2& point : points_of(list, p)) attrs.point(++k, point);
        attrs.word("closed", p.closed ? "true" : "false");
        break;
    }
    case PrimitiveKind::Text:
        attrs.number("x", p.x);
        attrs.number("y", p.y);
        attrs.number("rotation", p.rotation);
        color_text(attrs, p.color);
        attrs.text("text", p.text);
        font_text(attrs, p.font_family, p.font_size);
        // A text has no line style.
        return std::string_view(buffer.data(), attrs.used);
    case PrimitiveKind::Terminal: {
        char side = p.orientation == 0 ? 'n' : p.orientation;
        attrs.number("x", p.x);
        attrs.number("y", p.y);
        attrs.word("orientation", std::string_view(&side, 1));
        return std::string_view(buffer.data(), attrs.used);
    }
    }
    attrs.word("antialias", "false");
    attrs.word("style", p.style);
    return std::string_view(buffer.data(), attrs.used);
}

SinkReport sink_primitives(PrimitiveSink& sink, const PrimitiveList& list) {
    SinkReport report;
    for (const Primitive& p : list.items)
        if (!in_range(p, list)) ++report.left_out;
    if (report.left_out > 0) return report;
    for (const Primitive& p : list.items) {
        if (sink.measure != nullptr) {
            include_box(*sink.measure, primitive_box(p, list));
            if (sink.frame != nullptr) add_to_frame(*sink.frame, p, list);
        } else if (p.kind == PrimitiveKind::Terminal && p.orientation == 0) {
            Primitive facing = p;
            facing.orientation = nearest_side(sink.content, p.x, p.y);
            stream_empty_child(*sink.document, element_name(p.kind),
                               render_attributes(sink.scratch, facing, list));
        } else {
            stream_empty_child(*sink.document, element_name(p.kind),
                               render_attributes(sink.scratch, p, list));
        }
        ++report.written;
    }
    return report;
}

} // namespace qm
