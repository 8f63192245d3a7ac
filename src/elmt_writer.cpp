/*
 * Builds the header tree of an element definition and turns each primitive into an attribute text,
 * which goes out as one empty child of the document. ElementSink::draw picks the style text and,
 * for a terminal, the side, then render writes the attributes into the sink's scratch string and
 * the result goes straight to stream_empty_child. The text returned by render is a view into that
 * string, so it has to be used before the next primitive is rendered. The word functions map enum
 * values to the format's fixed spellings, and a value they don't know falls back to the same word
 * as the plainest case.
 */
#include "elmt_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "markup.h"
#include "number_text.h"
#include "uuid.h"

namespace qm {

namespace {

// Appends attributes to an attribute text in `buf`, whose bytes from `used` on are room: the
// numbers are written straight into it, and it only grows, so the room is rarely made anew.
struct AttributeText {
    // Its size is the room, not the length of the text: bytes past `used` are left over from
    // earlier, longer primitives.
    std::string& buf;
    size_t used = 0;

    // Room for one attribute whose name and value together take at most `bytes`.
    char* room(size_t bytes) {
        // The four extra bytes are the space, the equals sign and the two quotes around the value.
        size_t need = used + bytes + 4;
        // At least doubling keeps regrowth rare. A resize can move the bytes, so a pointer from an
        // earlier call must not be used after this one.
        if (need > buf.size()) buf.resize(std::max(need, 2 * buf.size()));
        return buf.data() + used;
    }
    // Has to follow each write: until `used` moves on, the next attribute would overwrite this
    // one.
    void finish(char* end) { used = static_cast<size_t>(end - buf.data()); }

    // Writes the part before the value, up to and including the opening quote. It checks no
    // bounds, so `p` must come from room().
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
    // Text from the drawing, escaped.
    void text(std::string_view name, std::string_view value) {
        // Reserves for the worst case, in which every byte of the value is replaced by the longest
        // escape, so write_escaped needs no bounds check.
        char* p = open(room(name.size() + MAX_MARKUP_REPLACEMENT * value.size()), name);
        p = write_escaped(p, value);
        *p++ = '"';
        finish(p);
    }
    // "x<k>" and "y<k>": both names share the digits.
    void point(std::uint64_t k, dxf::Point2 at) {
        // One letter and the 20 digits of the largest 64-bit number take 21 bytes, so the digits
        // always fit.
        char name[24];
        auto end = std::to_chars(name + 1, name + sizeof name, k).ptr;
        std::string_view view(name, static_cast<size_t>(end - name));
        // The view looks at this array, so changing its first byte renames the attribute: for k =
        // 3 it reads "x3" here and "y3" below.
        name[0] = 'x';
        number(view, at.x);
        name[0] = 'y';
        number(view, at.y);
    }
};

// "#" and at least six lower-case hex digits of the colour's 32 bits; longer texts are kept
// whole. The editor ignores a colour without the "#".
void color_text(AttributeText& attrs, std::int32_t true_color) {
    // Five zeros are enough padding, since even the value 0 yields one digit of its own.
    char text[16] = "#00000";
    char digits[8];
    auto res =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(true_color), 16);
    auto length = static_cast<size_t>(res.ptr - digits);
    // 0xff gives two digits, hence a pad of 4 and "#0000ff"; a negative number such as -1 gives
    // "ffffffff", no pad and all eight digits.
    size_t pad = length < 6 ? 6 - length : 0;
    std::memcpy(text + 1 + pad, digits, length);
    attrs.word("color", std::string_view(text, 1 + pad + length));
}

// "<family>,<size>,-1,5,<weight>,<italic>,0,0,0,0,normal": the editor's description of a
// font. Only the family needs escaping: the rest is number text and fixed words.
void font_text(AttributeText& attrs, const Primitive& text) {
    constexpr std::string_view NAME = "font";
    constexpr std::string_view MIDDLE = ",-1,5,";
    constexpr std::string_view TAIL = ",0,0,0,0,normal\"";
    // The sum covers every piece written below, with 6 for the weight, its comma and the italic
    // digit. TAIL already holds the closing quote, so none is added at the end.
    char* p = attrs.open(attrs.room(NAME.size() + MAX_MARKUP_REPLACEMENT * text.font_family.size() +
                                    1 + MAX_NUMBER_TEXT + MIDDLE.size() + 6 + TAIL.size()),
                         NAME);
    p = write_escaped(p, text.font_family);
    *p++ = ',';
    p += format_number_to(p, text.font_size);
    std::memcpy(p, MIDDLE.data(), MIDDLE.size());
    p += MIDDLE.size();
    // The weight is given room for three digits.
    p = std::to_chars(p, p + 3, unsigned{text.font_weight}).ptr;
    *p++ = ',';
    *p++ = text.italic ? '1' : '0';
    std::memcpy(p, TAIL.data(), TAIL.size());
    p += TAIL.size();
    attrs.finish(p);
}

// There is no default label, so a compiler that checks enum switches can report an enumerator
// added later; until it is handled it is written as "none".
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

Definition start_definition(std::string_view name_text) {
    // The root is filled in below, while the description stays a separate node that the caller has
    // to attach.
    Definition d{XmlNode::create("definition"), XmlNode::create("description")};
    XmlNode& root = d.root;
    // The size and hotspot are fixed here and don't depend on what is drawn.
    root.set_attribute("height", std::int32_t{10});
    root.set_attribute("width", std::int32_t{10});
    root.set_attribute("hotspot_x", std::int32_t{0});
    root.set_attribute("hotspot_y", std::int32_t{0});
    root.set_attribute("version", "0.80");
    root.set_attribute("link_type", "simple");
    root.set_attribute("type", "element");

    XmlNode uuid = XmlNode::create("uuid");
    // Built by appending: g++ 12 at -O2 reports a false -Wrestrict for "{" + std::string.
    std::string braced = "{";
    braced += new_uuid();
    braced += '}';
    uuid.set_attribute("uuid", braced);
    // Each child is moved into its parent once it is complete, so the local node must not be
    // touched afterwards. The children end up in the order uuid, names, informations.
    root.append_child(std::move(uuid));

    XmlNode names = XmlNode::create("names");
    XmlNode name = XmlNode::create("name");
    name.set_attribute("lang", "en");
    name.set_text(name_text);
    names.append_child(std::move(name));
    root.append_child(std::move(names));

    XmlNode info = XmlNode::create("informations");
    info.set_text("Created using quillmark!");
    root.append_child(std::move(info));
    return d;
}

// Normal breaks out of the switch to share the final return with values outside the enum.
std::string_view line_style_word(LineStyle style) {
    switch (style) {
    case LineStyle::Normal:
        break;
    case LineStyle::Dashed:
        return "dashed";
    case LineStyle::Dotted:
        return "dotted";
    case LineStyle::DashDotted:
        return "dashdotted";
    }
    return "normal";
}

// The format's own spellings.
std::string_view line_weight_word(LineWeight weight) {
    // Thin is the fallback here, not Normal: an unknown weight is written as "thin".
    switch (weight) {
    case LineWeight::None:
        return "none";
    case LineWeight::Thin:
        break;
    case LineWeight::Normal:
        return "normal";
    case LineWeight::Heavy:
        return "hight";
    case LineWeight::Heaviest:
        return "eleve";
    }
    return "thin";
}

// The colour matters only for a solid filling, which is written as the colour's name; the hatches
// have fixed words.
std::string_view filling_word(Filling filling, ColorName color) {
    switch (filling) {
    case Filling::None:
        break;
    case Filling::Solid:
        return color_name_text(color);
    case Filling::Horizontal:
        return "hor";
    case Filling::Vertical:
        return "ver";
    case Filling::BackDiagonal:
        return "bdiag";
    case Filling::ForwardDiagonal:
        return "fdiag";
    }
    return "none";
}

namespace {

// Appends the style text, the string keeping its room from one style to the next.
void append_style_text(std::string& text, const Style& style) {
    // A normal, thin, unfilled black style reads
    // "line-style:normal;line-weight:thin;filling:none;color:black". The text is appended to what
    // is there, so a caller reusing the string has to clear it first.
    const std::string_view parts[] = {"line-style:",   line_style_word(style.line_style),
                                      ";line-weight:", line_weight_word(style.line_weight),
                                      ";filling:",     filling_word(style.filling, style.color),
                                      ";color:",       color_name_text(style.color)};
    for (std::string_view part : parts) text += part;
}

} // namespace

std::string style_text(const Style& style) {
    std::string text;
    append_style_text(text, style);
    return text;
}

// A kind outside the enum gives an empty name.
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

namespace {

// The attribute text of a primitive whose style attribute, where it has one, is this text.
std::string_view render(std::string& buffer, const Primitive& p, const PrimitiveList& list,
                        std::string_view style) {
    // `used` starts at 0, so the previous primitive's text is overwritten while the buffer keeps
    // its size. The views returned are therefore cut at attrs.used and not at the buffer's end.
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
        // The count is raised before use, so the attributes start at x1 and y1; a polygon without
        // points gets only its closed flag and the shared attributes.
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
        font_text(attrs, p);
        // A text has no line style.
        return std::string_view(buffer.data(), attrs.used);
    case PrimitiveKind::Terminal: {
        // A side still undecided is written as 'n'. ElementSink::draw settles it beforehand, so
        // this serves callers that pass the primitive as it is.
        char side = p.orientation == 0 ? 'n' : p.orientation;
        attrs.number("x", p.x);
        attrs.number("y", p.y);
        attrs.word("orientation", std::string_view(&side, 1));
        return std::string_view(buffer.data(), attrs.used);
    }
    }
    // Only the kinds with an outline get here; texts and terminals have returned above without
    // these two attributes.
    attrs.word("antialias", "false");
    attrs.word("style", style);
    return std::string_view(buffer.data(), attrs.used);
}

} // namespace

std::string_view render_attributes(std::string& buffer, const Primitive& primitive,
                                   const PrimitiveList& list) {
    // The temporary style text lives until the call ends, which is enough because its bytes are
    // copied into the buffer that the returned view points to.
    return render(buffer, primitive, list, style_text(primitive.style));
}

void ElementSink::draw(const Primitive& primitive, const PrimitiveList& list) {
    // Neighbouring primitives mostly share their style: its text is made once for them.
    if (!style_known_ || !(primitive.style == style_)) {
        style_ = primitive.style;
        // Clearing keeps the string's capacity, and it is needed because append_style_text only
        // adds. Without style_known_, a first primitive with the default style would match style_
        // and be written with an empty style text.
        style_text_.clear();
        append_style_text(style_text_, style_);
        style_known_ = true;
    }
    if (primitive.kind == PrimitiveKind::Terminal && primitive.orientation == 0) {
        // The primitive is const and belongs to the caller, so the side is set on a copy.
        Primitive facing = primitive;
        facing.orientation = terminal_side(primitive, content_);
        stream_empty_child(document_, element_name(facing.kind),
                           render(scratch_, facing, list, style_text_));
        return;
    }
    // The view into scratch_ is consumed within this call, before the next draw overwrites it.
    stream_empty_child(document_, element_name(primitive.kind),
                       render(scratch_, primitive, list, style_text_));
}

} // namespace qm
