#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "number_text.h"
#include "output_stream.h"

namespace qm {

// The one escaping of every value the program writes: & " ' < > become their entity
// references and the control characters XML forbids U+FFFD (see MARKUP_REPLACEMENT); every
// other byte is copied. Writes at `out`, which has room for MAX_MARKUP_REPLACEMENT bytes per
// byte of the text, and returns the end of what it wrote.
char* write_escaped(char* out, std::string_view text);
// The same, appended to a string.
void append_escaped(std::string& out, std::string_view text);

enum class XmlContent : std::uint8_t { Empty, Children, Text };

// One element of the output tree. Attribute values and text are stored escaped and already in
// their written form, so writing the tree is copying bytes.
struct XmlNode {
    static XmlNode create(std::string_view name);

    void set_attribute(std::string_view name, std::string_view value);
    void set_attribute(std::string_view name, const char* value) {
        set_attribute(name, std::string_view(value));
    }
    void set_attribute(std::string_view name, double value);
    void set_attribute(std::string_view name, std::int32_t value);

    // An element holds children or text, never both. Each returns false, and leaves the node
    // as it was, when the node already holds the other kind (or, for set_text, any content).
    bool append_child(XmlNode&& child);
    bool set_text(std::string_view text);

    std::string_view name() const { return name_; }
    XmlContent content() const { return content_; }
    // The stored (escaped) value of an attribute, if present.
    std::optional<std::string_view> attribute(std::string_view name) const;
    size_t attribute_count() const;
    // Attribute name and stored value by position, in first-insertion order.
    std::string_view attribute_name(size_t i) const;
    std::string_view attribute_value(size_t i) const;
    // The attribute text as written: ` name="value"` for each attribute in order.
    std::string_view attribute_text() const { return attrs_; }
    std::span<const XmlNode> children() const { return children_; }
    std::string_view text() const { return text_; }

  private:
    void store(std::string_view name, std::string_view escaped_value);

    std::string name_;
    // The attributes as they are written. A tree holds a handful of header nodes, so looking
    // a name up in this text is all the index it needs.
    std::string attrs_;
    std::vector<XmlNode> children_;
    std::string text_;
    XmlContent content_ = XmlContent::Empty;
};

// Either success (nullopt) or the errno of the first failed write; 0 stands for a failure
// that did not come from the file system.
using WriteFailure = std::optional<int>;

// A document whose root's last child, the container, is filled while the document is
// written: the part before the container goes out at once, each child of the container as it
// comes, and nothing is held for the end but the closing tags.
struct DocumentStream {
    OutputStream* out = nullptr;
    const XmlNode* root = nullptr;
    const XmlNode* container = nullptr; // without content of its own
    bool container_open = false;        // its start tag is written
};

// Writes the declaration line, the root's start tag and the children it already holds.
DocumentStream begin_document(const XmlNode& root, const XmlNode& container, OutputStream& out);
// Writes a child of the container that has no content: its name and attribute text as stored.
void stream_empty_child(DocumentStream& document, std::string_view name,
                        std::string_view attribute_text);
// Closes the container (its empty form when it got no child) and the root, and flushes.
WriteFailure end_document(DocumentStream& document);

} // namespace qm
