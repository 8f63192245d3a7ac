/*
 * Turns XML text into a tree of XmlElement by recursive descent. read_xml first scans the whole
 * text for bad bytes and then runs Parser over it; the scan has to come first, because the parser
 * copies bytes without decoding them. Parser's methods share one offset that moves forward as
 * input is accepted, and they report failure by returning false. The first failure is stored with
 * its offset and the callers pass false straight up, so the result is either a finished tree or
 * that single error.
 */
#include "xml_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace qm {

namespace {

// Offset 0 can be a real fault, so "none" needs a value that no index into a string can have.
constexpr size_t NO_FAULT = static_cast<size_t>(-1);

// The gaps matter as much as the ranges: surrogates (0xD800 to 0xDFFF), 0xFFFE and 0xFFFF are left
// out. 0x7F is let through.
bool is_xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The offset of the first byte that does not start a well-formed UTF-8 sequence of a
// character XML allows, or NO_FAULT. Checked once up front, so the parser below can take
// every byte from 0x80 up as part of a valid character.
size_t first_bad_character(std::string_view s, ControlCharacters controls) {
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            // Kept lifts the check for single-byte characters only; malformed multi-byte sequences
            // are refused in both modes.
            if (!is_xml_char(b) && controls == ControlCharacters::Refused) return i;
            ++i;
            continue;
        }
        // Length 0 marks a continuation byte (0x80 to 0xBF) standing where a sequence should
        // start. The size test keeps s[i + k] below within the text.
        size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (length == 0 || b > 0xF4 || s.size() - i < length) return i;
        // The shift leaves just the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
        // 4. So C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        std::uint32_t c = b & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 a
        // two-byte sequence must reach. Values above 0x10FFFF, such as F4 90 80 80, fall to
        // is_xml_char.
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || !is_xml_char(c)) return i;
        i += length;
    }
    return NO_FAULT;
}

// Expects a value that passed is_xml_char, so no surrogate gets encoded. For example 0x20AC
// becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII only, so a name with a byte from 0x80 up is refused. The NUL that peek gives at the end is
// no name start either, which is why name needs no end check of its own.
bool is_name_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Holds a view, so the text must outlive it. pos must not pass s.size(), or substr in starts_with
// would throw.
struct Parser {
    std::string_view s;
    size_t pos = 0;
    std::optional<XmlReadError> error;

    // Returns false so that callers can write "return fail(...)". A later call can't replace the
    // first error.
    bool fail(std::string message) {
        if (!error) error = XmlReadError{pos, std::move(message)};
        return false;
    }
    // Moves back to where the faulty construct began, so the reported offset points there and not
    // at where reading stopped.
    bool fail_at(size_t offset, std::string message) {
        pos = offset;
        return fail(std::move(message));
    }
    bool at_end() const { return pos >= s.size(); }
    // A NUL can also be a byte of the text under ControlCharacters::Kept, so the end is told by
    // at_end and not by this value.
    char peek() const { return pos < s.size() ? s[pos] : '\0'; }
    bool starts_with(std::string_view t) const { return s.substr(pos).starts_with(t); }
    bool skip_space() {
        size_t start = pos;
        while (pos < s.size() && is_space(s[pos])) ++pos;
        return pos != start;
    }
    bool expect(char c, std::string_view what) {
        if (peek() != c || at_end()) return fail("expected " + std::string(what));
        ++pos;
        return true;
    }

    bool name(std::string& out) {
        if (!is_name_start(peek())) return fail("expected a name");
        size_t start = pos;
        while (pos < s.size() && is_name_char(s[pos])) ++pos;
        out.assign(s.substr(start, pos - start));
        return true;
    }

    // At '&': appends the character the reference stands for.
    bool reference(std::string& out) {
        // The longest reference taken is "&#x10FFFF;" or a zero-padded number of that order;
        // looking no further keeps a text of many lone '&' linear.
        size_t semicolon = s.substr(pos, 13).find(';');
        if (semicolon == std::string_view::npos) return fail("'&' does not start a reference");
        // The search counted from pos. For "&lt;" at 10 it finds 3, so the semicolon is at 13 and
        // the body is the two characters from 11.
        semicolon += pos;
        std::string_view body = s.substr(pos + 1, semicolon - pos - 1);
        static constexpr std::pair<std::string_view, char> NAMED[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (auto [ref_name, c] : NAMED) {
            if (body == ref_name) {
                out.push_back(c);
                pos = semicolon + 1;
                return true;
            }
        }
        // "&;" and "&#;" end here too, as their bodies are shorter than two characters; "&#x;"
        // gets the message about missing digits.
        if (body.size() < 2 || body[0] != '#') return fail("unknown entity reference");
        bool hex = body[1] == 'x';
        std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return fail("character reference without digits");
        std::uint32_t c = 0;
        for (char d : digits) {
            int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
            if (v < 0) return fail("malformed character reference");
            c = c * (hex ? 16u : 10u) + static_cast<std::uint32_t>(v);
            // Checked after each digit, so c is at most 0x10FFFF before the next multiplication
            // and can't overflow 32 bits.
            if (c > 0x10FFFF) return fail("character reference out of range");
        }
        // Applies whatever the ControlCharacters mode: "&#1;" is refused even where the raw byte
        // would be kept.
        if (!is_xml_char(c)) return fail("character reference to a character XML forbids");
        append_utf8(out, c);
        pos = semicolon + 1;
        return true;
    }

    // Line breaks and tabs stay as written, not turned into spaces. A quote given as a reference
    // goes through reference and so doesn't end the value.
    bool attribute_value(std::string& out) {
        char quote = peek();
        if (quote != '"' && quote != '\'') return fail("expected a quoted attribute value");
        ++pos;
        for (;;) {
            if (at_end()) return fail("unterminated attribute value");
            char c = s[pos];
            if (c == quote) {
                ++pos;
                return true;
            }
            if (c == '<') return fail("'<' in an attribute value");
            if (c == '&') {
                if (!reference(out)) return false;
            } else {
                out.push_back(c);
                ++pos;
            }
        }
    }

    // The root has depth 0, so 64 levels are read and the 65th is refused before recursing
    // further.
    bool element(XmlElement& e, size_t depth) {
        if (depth >= MAX_XML_DEPTH) return fail("elements nested too deep");
        size_t start = pos;
        if (!expect('<', "'<'") || !name(e.name)) return false;
        for (;;) {
            // Remembered because whitespace is optional before ">" and "/>" but required before an
            // attribute: a="1"b="2" is refused.
            bool spaced = skip_space();
            if (starts_with("/>")) {
                pos += 2;
                return unique_attributes(e, start);
            }
            if (peek() == '>' && !at_end()) {
                ++pos;
                break;
            }
            if (at_end()) return fail("unterminated start tag <" + e.name + ">");
            if (!spaced) return fail("expected whitespace, '>' or '/>'");
            XmlAttribute a;
            if (!name(a.name)) return false;
            skip_space();
            if (!expect('=', "'='")) return false;
            skip_space();
            if (!attribute_value(a.value)) return false;
            e.attributes.push_back(std::move(a));
        }
        if (!unique_attributes(e, start)) return false;
        std::string text;
        // Character data is gathered across children and judged at the end tag, since a child may
        // still follow. A reference counts as non-blank even when it gives a space.
        bool blank = true;
        for (;;) {
            if (at_end()) return fail("element <" + e.name + "> is not closed");
            if (starts_with("</")) {
                size_t end_tag = pos;
                pos += 2;
                std::string closing;
                if (!name(closing)) return false;
                if (closing != e.name)
                    return fail_at(end_tag, "</" + closing + "> closes <" + e.name + ">");
                skip_space();
                if (!expect('>', "'>'")) return false;
                break;
            }
            if (starts_with("<!") || starts_with("<?"))
                return fail("comments, CDATA, doctypes and processing instructions are not read");
            char c = s[pos];
            if (c == '<') {
                XmlElement child;
                if (!element(child, depth + 1)) return false;
                e.children.push_back(std::move(child));
            } else if (c == '&') {
                if (!reference(text)) return false;
                blank = false;
            } else {
                if (!is_space(c)) blank = false;
                text.push_back(c);
                ++pos;
            }
        }
        // A leaf keeps its text even if it is only whitespace; beside children, blank text such as
        // indentation is dropped.
        if (e.children.empty()) {
            e.text = std::move(text);
        } else if (!blank) {
            return fail_at(start, "text beside child elements in <" + e.name + ">");
        }
        return true;
    }

    // Sorted copies of the names, so a polygon of many points costs n log n, not n squared.
    bool unique_attributes(const XmlElement& e, size_t start) {
        if (e.attributes.size() < 2) return true;
        std::vector<std::string_view> names;
        names.reserve(e.attributes.size());
        for (const XmlAttribute& a : e.attributes) names.push_back(a.name);
        std::sort(names.begin(), names.end());
        // Sorting has put equal names side by side. With several duplicates the one first in byte
        // order is reported, not the first in the text.
        auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice != names.end())
            return fail_at(start,
                           "attribute " + std::string(*twice) + " given twice in <" + e.name + ">");
        return true;
    }

    bool document(XmlElement& root) {
        if (starts_with("\xEF\xBB\xBF")) pos += 3;
        // The character after "<?xml" is checked so that "<?xml-stylesheet" isn't taken for a
        // declaration. What the declaration says, an encoding included, is skipped unread.
        if (starts_with("<?xml") && s.size() > pos + 5 &&
            (is_space(s[pos + 5]) || s[pos + 5] == '?')) {
            size_t end = s.find("?>", pos);
            if (end == std::string_view::npos) return fail("unterminated XML declaration");
            pos = end + 2;
        }
        skip_space();
        if (starts_with("<!") || starts_with("<?"))
            return fail("comments, CDATA, doctypes and processing instructions are not read");
        if (!element(root, 0)) return false;
        skip_space();
        if (!at_end()) return fail("content after the root element");
        return true;
    }
};

} // namespace

XmlReadResult read_xml(std::string_view text, ControlCharacters controls) {
    if (size_t bad = first_bad_character(text, controls); bad != NO_FAULT)
        return XmlReadError{bad, "not a character of UTF-8 XML text"};
    Parser parser{text, 0, std::nullopt};
    XmlElement root;
    // Dereferencing is sound because each false from the parser goes back to a fail call, which
    // sets error.
    if (!parser.document(root)) return *parser.error;
    return root;
}

std::string describe(const XmlReadError& error) {
    return "byte " + std::to_string(error.offset) + ": " + error.message;
}

// The pointer leads into the element and lasts only while its attributes stay unchanged. An empty
// value gives a pointer to an empty string, not null.
const std::string* find_attribute(const XmlElement& element, std::string_view name) {
    for (const XmlAttribute& a : element.attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

} // namespace qm
