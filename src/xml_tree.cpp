#include "xml_tree.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "fatal_stop.h"

namespace qm {

size_t format_number_to(char* buf, double value) {
    char* p = buf;
    if (std::isnan(value)) {
        std::memcpy(p, "NaN", 3);
        return 3;
    }
    if (std::signbit(value)) *p++ = '-';
    if (std::isinf(value)) {
        std::memcpy(p, "inf", 3);
        return static_cast<size_t>(p - buf) + 3;
    }
    if (value == 0) {
        *p++ = '0';
        return static_cast<size_t>(p - buf);
    }
    // Shortest digits come from the scientific form ("d.ddde+XX"); the positional layout is
    // ours, because the fixed form prints the exact binary expansion of large values.
    char sci[32];
    auto res =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    char digits[20];
    int n = 0;
    const char* q = sci;
    for (; q < res.ptr && *q != 'e'; ++q)
        if (*q != '.') digits[n++] = *q;
    while (n > 1 && digits[n - 1] == '0') --n;
    int exp10 = 0;
    std::from_chars(q + 1 + (q[1] == '+' ? 1 : 0), res.ptr, exp10);
    int e = exp10 + 1; // value = 0.d1d2...dn x 10^e
    if (e <= 0) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', static_cast<size_t>(-e));
        p += -e;
        std::memcpy(p, digits, static_cast<size_t>(n));
        p += n;
    } else if (e < n) {
        std::memcpy(p, digits, static_cast<size_t>(e));
        p += e;
        *p++ = '.';
        std::memcpy(p, digits + e, static_cast<size_t>(n - e));
        p += n - e;
    } else {
        std::memcpy(p, digits, static_cast<size_t>(n));
        p += n;
        std::memset(p, '0', static_cast<size_t>(e - n));
        p += e - n;
    }
    return static_cast<size_t>(p - buf);
}

std::string format_number(double value) {
    char buf[MAX_NUMBER_TEXT];
    return std::string(buf, format_number_to(buf, value));
}

std::string format_integer(std::int32_t value) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void append_escaped(std::string& out, std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* rep = nullptr;
        switch (text[i]) {
        case '&':
            rep = "&amp;";
            break;
        case '"':
            rep = "&quot;";
            break;
        case '\'':
            rep = "&apos;";
            break;
        case '<':
            rep = "&lt;";
            break;
        case '>':
            rep = "&gt;";
            break;
        default:
            continue;
        }
        out.append(text.data() + run, i - run);
        out.append(rep);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string escape_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

XmlNode XmlNode::create(std::string_view name) {
    XmlNode node;
    node.name_ = name;
    return node;
}

namespace {
// Below this many attributes a linear search is cheaper than a hash table.
constexpr size_t INDEX_THRESHOLD = 12;

std::uint32_t hash_name(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}
} // namespace

std::string_view XmlNode::attribute_name(size_t i) const {
    std::string_view rest = std::string_view(attrs_).substr(starts_[i] + 1);
    return rest.substr(0, rest.find("=\""));
}

std::string_view XmlNode::attribute_value(size_t i) const {
    size_t begin = starts_[i] + 1 + attribute_name(i).size() + 2;
    size_t end = i + 1 < starts_.size() ? starts_[i + 1] : attrs_.size();
    return std::string_view(attrs_).substr(begin, end - 1 - begin);
}

std::optional<size_t> XmlNode::find(std::string_view name) const {
    if (index_.empty()) {
        for (size_t i = 0; i < starts_.size(); ++i)
            if (attribute_name(i) == name) return i;
        return std::nullopt;
    }
    size_t mask = index_.size() - 1;
    for (size_t slot = hash_name(name) & mask;; slot = (slot + 1) & mask) {
        std::uint32_t entry = index_[slot];
        if (entry == 0) return std::nullopt;
        if (attribute_name(entry - 1) == name) return entry - 1;
    }
}

void XmlNode::rebuild_index() {
    size_t size = 32;
    while (size < starts_.size() * 2) size *= 2;
    index_.assign(size, 0);
    size_t mask = size - 1;
    for (size_t i = 0; i < starts_.size(); ++i) {
        size_t slot = hash_name(attribute_name(i)) & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

std::optional<std::string_view> XmlNode::attribute(std::string_view name) const {
    if (auto i = find(name)) return attribute_value(*i);
    return std::nullopt;
}

void XmlNode::store(std::string_view name, std::string_view escaped_value) {
    if (starts_.size() >= INDEX_THRESHOLD && index_.empty()) rebuild_index();
    if (auto i = find(name)) {
        // Replace in place: the attribute keeps its position, later offsets shift.
        size_t begin = starts_[*i];
        size_t end = *i + 1 < starts_.size() ? starts_[*i + 1] : attrs_.size();
        std::string piece;
        piece.reserve(name.size() + escaped_value.size() + 4);
        piece.append(" ").append(name).append("=\"").append(escaped_value).append("\"");
        attrs_.replace(begin, end - begin, piece);
        auto delta =
            static_cast<std::int64_t>(piece.size()) - static_cast<std::int64_t>(end - begin);
        for (size_t k = *i + 1; k < starts_.size(); ++k)
            starts_[k] = static_cast<std::uint32_t>(starts_[k] + delta);
        return;
    }
    starts_.push_back(static_cast<std::uint32_t>(attrs_.size()));
    attrs_.push_back(' ');
    attrs_.append(name);
    attrs_.append("=\"");
    attrs_.append(escaped_value);
    attrs_.push_back('"');
    if (!index_.empty()) {
        if (starts_.size() * 2 > index_.size()) {
            rebuild_index();
        } else {
            size_t mask = index_.size() - 1;
            size_t slot = hash_name(name) & mask;
            while (index_[slot] != 0) slot = (slot + 1) & mask;
            index_[slot] = static_cast<std::uint32_t>(starts_.size());
        }
    }
}

void XmlNode::set_attribute(std::string_view name, std::string_view value) {
    std::string escaped;
    append_escaped(escaped, value);
    store(name, escaped);
}

void XmlNode::set_attribute(std::string_view name, double value) {
    if (!std::isfinite(value)) non_finite_ = true;
    char buf[MAX_NUMBER_TEXT];
    // Number text holds none of the five escaped characters.
    store(name, std::string_view(buf, format_number_to(buf, value)));
}

void XmlNode::set_attribute(std::string_view name, std::int32_t value) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    store(name, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

void XmlNode::append_child(XmlNode&& child) {
    if (content_ == XmlContent::Text)
        fatal_stop("Attempted adding child element to element with text.");
    // A finished child is only written from now on: drop its look-up table and spare capacity.
    child.index_ = {};
    child.attrs_.shrink_to_fit();
    child.starts_.shrink_to_fit();
    content_ = XmlContent::Children;
    children_.push_back(std::move(child));
}

void XmlNode::set_text(std::string_view text) {
    if (content_ != XmlContent::Empty) fatal_stop("Attempted adding text to non-empty element.");
    content_ = XmlContent::Text;
    text_.clear();
    append_escaped(text_, text);
}

namespace {
bool write_node(const XmlNode& node, OutputStream& out, size_t depth) {
    static const std::string TABS(64, '\t');
    auto indent = [&] {
        for (size_t left = depth; left > 0;) {
            size_t n = left < TABS.size() ? left : TABS.size();
            stream_write(out, std::string_view(TABS).substr(0, n));
            left -= n;
        }
    };
    indent();
    stream_put(out, '<');
    stream_write(out, node.name_);
    stream_write(out, node.attrs_);
    switch (node.content_) {
    case XmlContent::Empty:
        stream_write(out, " />\n");
        break;
    case XmlContent::Text:
        stream_put(out, '>');
        stream_write(out, node.text_);
        stream_write(out, "</");
        stream_write(out, node.name_);
        stream_write(out, ">\n");
        break;
    case XmlContent::Children:
        stream_write(out, ">\n");
        for (const XmlNode& child : node.children_)
            if (!write_node(child, out, depth + 1)) return false;
        indent();
        stream_write(out, "</");
        stream_write(out, node.name_);
        stream_write(out, ">\n");
        break;
    }
    return !out.failed;
}
} // namespace

WriteFailure write_document(const XmlNode& root, OutputStream& out) {
    stream_write(out, "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n");
    write_node(root, out, 0);
    stream_flush(out);
    if (out.failed) return out.error;
    return std::nullopt;
}

} // namespace qm
