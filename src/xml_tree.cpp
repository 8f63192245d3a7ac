#include "xml_tree.h"

#include <array>
#include <charconv>
#include <cstring>

#include "markup.h"

namespace qm {

char* write_escaped(char* out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string_view rep = MARKUP_REPLACEMENT[static_cast<unsigned char>(c)];
        if (rep.empty()) {
            *out++ = c;
            continue;
        }
        // U+FFFE and U+FFFF are well-formed UTF-8 but no XML character: EF BF BE, EF BF BF.
        if (c == '\xEF') {
            if (text.substr(i + 1, 2) == "\xBF\xBE" || text.substr(i + 1, 2) == "\xBF\xBF") {
                rep = REPLACEMENT_CHARACTER;
                i += 2;
            }
        }
        std::memcpy(out, rep.data(), rep.size());
        out += rep.size();
    }
    return out;
}

void append_escaped(std::string& out, std::string_view text) {
    const size_t at = out.size();
    out.resize(at + MAX_MARKUP_REPLACEMENT * text.size());
    out.resize(static_cast<size_t>(write_escaped(out.data() + at, text) - out.data()));
}

namespace {

bool needs_escaping(std::string_view text) {
    for (char c : text)
        if (!MARKUP_REPLACEMENT[static_cast<unsigned char>(c)].empty()) return true;
    return false;
}

// One attribute of an attribute text: where its leading space is, its name and its value.
// Values are stored escaped, so a double quote only ever opens or closes one.
struct AttributeSpan {
    size_t begin = 0; // the leading space
    size_t end = 0;   // past the closing quote
    std::string_view name;
    std::string_view value;
};

// `at` must be the leading space of an attribute. In ` id="7" w="20"` from 0, open is 3 and close
// is 6, so the name is "id", the value "7" and end is 7, the space of the next attribute. At the
// end of the text the result is empty, which stops the walks below.
std::optional<AttributeSpan> attribute_at(std::string_view attrs, size_t at) {
    if (at >= attrs.size()) return std::nullopt;
    size_t open = attrs.find("=\"", at + 1);
    size_t close = open == std::string_view::npos ? open : attrs.find('"', open + 2);
    if (close == std::string_view::npos) return std::nullopt;
    return AttributeSpan{at, close + 1, attrs.substr(at + 1, open - at - 1),
                         attrs.substr(open + 2, close - open - 2)};
}

std::optional<AttributeSpan> find_attribute(std::string_view attrs, std::string_view name) {
    for (auto span = attribute_at(attrs, 0); span; span = attribute_at(attrs, span->end))
        if (span->name == name) return span;
    return std::nullopt;
}

// Walks from the first attribute each time, so the cost grows with i. A position past the last
// attribute gives nullopt.
std::optional<AttributeSpan> attribute_by_position(std::string_view attrs, size_t i) {
    auto span = attribute_at(attrs, 0);
    for (; span && i > 0; --i) span = attribute_at(attrs, span->end);
    return span;
}

} // namespace

XmlNode XmlNode::create(std::string_view name) {
    XmlNode node;
    node.name_ = name;
    return node;
}

// The view points into attrs_, so a later set_attribute on this node can invalidate it.
std::optional<std::string_view> XmlNode::attribute(std::string_view name) const {
    if (auto span = find_attribute(attrs_, name)) return span->value;
    return std::nullopt;
}

size_t XmlNode::attribute_count() const {
    size_t count = 0;
    for (auto span = attribute_at(attrs_, 0); span; span = attribute_at(attrs_, span->end)) ++count;
    return count;
}

std::string_view XmlNode::attribute_name(size_t i) const {
    auto span = attribute_by_position(attrs_, i);
    return span ? span->name : std::string_view();
}

// A position out of range and an attribute with an empty value both give an empty view;
// attribute_count tells them apart.
std::string_view XmlNode::attribute_value(size_t i) const {
    auto span = attribute_by_position(attrs_, i);
    return span ? span->value : std::string_view();
}

// The name goes in unescaped, so it must hold no quote, space or equals sign, or attribute_at
// would split the text wrongly.
void XmlNode::store(std::string_view name, std::string_view escaped_value) {
    std::string piece;
    // The extra 4 are the space, the equals sign and two quotes. The piece is a copy, so the
    // arguments may be views of attrs_ itself.
    piece.reserve(name.size() + escaped_value.size() + 4);
    piece.append(" ").append(name).append("=\"").append(escaped_value).append("\"");
    // A name already present keeps its place and takes the new value.
    if (auto span = find_attribute(attrs_, name))
        attrs_.replace(span->begin, span->end - span->begin, piece);
    else
        attrs_ += piece;
}

void XmlNode::set_attribute(std::string_view name, std::string_view value) {
    if (!needs_escaping(value)) return store(name, value);
    std::string escaped;
    append_escaped(escaped, value);
    store(name, escaped);
}

void XmlNode::set_attribute(std::string_view name, double value) {
    char buf[MAX_NUMBER_TEXT];
    // Number text holds none of the five escaped characters.
    store(name, std::string_view(buf, format_number_to(buf, value)));
}

void XmlNode::set_attribute(std::string_view name, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
    // length comes from res.ptr.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    store(name, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

bool XmlNode::append_child(XmlNode&& child) {
    if (content_ == XmlContent::Text) return false;
    content_ = XmlContent::Children;
    children_.push_back(std::move(child));
    return true;
}

bool XmlNode::set_text(std::string_view text) {
    if (content_ != XmlContent::Empty) return false;
    content_ = XmlContent::Text;
    text_.clear();
    append_escaped(text_, text);
    return true;
}

namespace {

// The reader skips from "<?xml" to "?>", so the spaces around the equals signs do not trouble it.
constexpr std::string_view DECLARATION = "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n";

void indent(OutputStream& out, size_t depth) {
    static constexpr std::string_view TABS = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // Depths beyond the length of TABS are written in several pieces.
    for (size_t left = depth; left > 0;) {
        size_t n = left < TABS.size() ? left : TABS.size();
        stream_write(out, TABS.substr(0, n));
        left -= n;
    }
}

// Leaves the tag open: the caller adds ">" or " />", depending on what follows.
void write_start_tag(OutputStream& out, size_t depth, std::string_view name,
                     std::string_view attribute_text) {
    indent(out, depth);
    stream_put(out, '<');
    stream_write(out, name);
    stream_write(out, attribute_text);
}

void write_end_tag(OutputStream& out, size_t depth, std::string_view name) {
    indent(out, depth);
    stream_write(out, "</");
    stream_write(out, name);
    stream_write(out, ">\n");
}

bool write_node(const XmlNode& node, OutputStream& out, size_t depth) {
    write_start_tag(out, depth, node.name(), node.attribute_text());
    switch (node.content()) {
    case XmlContent::Empty:
        stream_write(out, " />\n");
        break;
    // No line break or indentation goes around the text, since it would become part of the text
    // when read back.
    case XmlContent::Text:
        stream_put(out, '>');
        stream_write(out, node.text());
        stream_write(out, "</");
        stream_write(out, node.name());
        stream_write(out, ">\n");
        break;
    case XmlContent::Children:
        stream_write(out, ">\n");
        // A failed write ends the walk through the remaining siblings and their ancestors.
        for (const XmlNode& child : node.children())
            if (!write_node(child, out, depth + 1)) return false;
        write_end_tag(out, depth, node.name());
        break;
    }
    return !stream_failed(out);
}

WriteFailure flush_result(OutputStream& out) {
    if (!stream_flush(out)) return stream_error(out);
    return std::nullopt;
}

} // namespace

// The returned stream keeps pointers to all three arguments, so they must outlive it. The
// container must not be among the root's children already, or it would be written twice.
DocumentStream begin_document(const XmlNode& root, const XmlNode& container, OutputStream& out) {
    stream_write(out, DECLARATION);
    write_start_tag(out, 0, root.name(), root.attribute_text());
    stream_write(out, ">\n");
    for (const XmlNode& child : root.children())
        if (!write_node(child, out, 1)) break;
    return DocumentStream{&out, &root, &container, false};
}

void stream_empty_child(DocumentStream& document, std::string_view name,
                        std::string_view attribute_text) {
    OutputStream& out = *document.out;
    // The container's start tag waits for its first child, because an empty container is written
    // in the " />" form. The attribute text must be escaped and begin with its space, as
    // attribute_text() gives it.
    if (!document.container_open) {
        write_start_tag(out, 1, document.container->name(), document.container->attribute_text());
        stream_write(out, ">\n");
        document.container_open = true;
    }
    // The two tabs of the container's children.
    stream_write(out, "\t\t<");
    stream_write(out, name);
    stream_write(out, attribute_text);
    stream_write(out, " />\n");
}

WriteFailure end_document(DocumentStream& document) {
    OutputStream& out = *document.out;
    if (document.container_open) {
        write_end_tag(out, 1, document.container->name());
    } else {
        write_start_tag(out, 1, document.container->name(), document.container->attribute_text());
        stream_write(out, " />\n");
    }
    write_end_tag(out, 0, document.root->name());
    return flush_result(out);
}

} // namespace qm
