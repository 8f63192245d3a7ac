#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm {

struct XmlAttribute {
    std::string name;
    std::string value; // references replaced, otherwise as written
};

// One element read back from XML text.
struct XmlElement {
    std::string name;
    std::vector<XmlAttribute> attributes; // in document order
    std::vector<XmlElement> children;
    std::string text; // the character data of an element without children
};

struct XmlReadError {
    size_t offset; // byte offset in the text where the fault was seen
    std::string message;
};

using XmlReadResult = std::variant<XmlElement, XmlReadError>;

// Elements nested deeper than this are refused, so reading never runs out of stack.
inline constexpr size_t MAX_XML_DEPTH = 64;

enum class ControlCharacters : bool { Refused, Kept };

// Reads one document of the XML this program writes: an optional declaration, one root
// element, attributes in double or single quotes, character data with the five predefined
// entity references and character references. The text must be UTF-8 holding only characters
// XML allows; with ControlCharacters::Kept, raw C0 control bytes are read as they are too,
// so that an element holding them (as earlier versions wrote a drawing's control bytes) can
// still be drawn. Comments, CDATA sections, doctypes, processing instructions, duplicate
// attributes and non-blank text beside child elements are refused. Never throws.
XmlReadResult read_xml(std::string_view text,
                       ControlCharacters controls = ControlCharacters::Refused);

// "byte N: message", one line.
std::string describe(const XmlReadError& error);

// The value of the attribute, or null when the element has none of that name.
const std::string* find_attribute(const XmlElement& element, std::string_view name);

} // namespace qm
