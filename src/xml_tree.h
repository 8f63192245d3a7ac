#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output_stream.h"

namespace qm {

// Shortest round-trip digits laid out positionally: never an exponent, "-0" for negative zero,
// "NaN" and "inf"/"-inf" for the non-finite values.
std::string format_number(double value);
std::string format_integer(std::int32_t value);

// Replaces & " ' < > by their entity references; every other byte is copied.
std::string escape_markup(std::string_view text);
void append_escaped(std::string& out, std::string_view text);

// Longest text format_number can produce (the smallest subnormal gives 326 characters).
inline constexpr size_t MAX_NUMBER_TEXT = 330;
// Writes format_number of the value into buf and returns its length.
size_t format_number_to(char* buf, double value);

// The largest magnitude a number attribute may have for its primitive to be drawn: up to it,
// the difference of any two values (a width from two corners, say) is still finite, which the
// editor needs to open the element at all.
inline constexpr double MAX_NUMBER_MAGNITUDE = 0x1p1022;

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
    // Adds a number attribute the caller knows is not present yet (a polygon's numbered
    // points): no look-up, which set_attribute needs to replace a value in place.
    void add_new_attribute(std::string_view name, double value);

    // Stops the program when this node holds text.
    void append_child(XmlNode&& child);
    // Room for this many children, and for attribute text of about this many bytes.
    void reserve_children(size_t count) { children_.reserve(count); }
    void reserve_attributes(size_t count, size_t bytes);
    // Stops the program when this node already holds children or text.
    void set_text(std::string_view text);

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
    // True once any number attribute was given a value beyond MAX_NUMBER_MAGNITUDE, a NaN or
    // an infinity.
    bool has_out_of_range() const { return out_of_range_; }

    std::string name_;
    std::string attrs_;
    // Offset of each attribute's leading space in attrs_, while the node is being built; a
    // finished child keeps none, and its look-ups scan attrs_.
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> hashes_; // hash of each attribute's name, beside starts_
    std::vector<std::uint32_t> index_;  // open-addressing table of starts_ positions + 1
    std::vector<XmlNode> children_;
    std::string text_;
    XmlContent content_ = XmlContent::Empty;
    bool out_of_range_ = false;

  private:
    void store(std::string_view name, std::string_view escaped_value);
    void append_piece(std::string_view name, std::uint32_t hash, std::string_view escaped_value);
    std::optional<size_t> find(std::string_view name) const;
    std::optional<size_t> find(std::string_view name, std::uint32_t hash) const;
    bool name_at(size_t start, std::string_view name) const;
    void rebuild_index();
    void restore_offsets();
};

// Either success (nullopt) or the errno of the first failed write; 0 stands for a failure
// that did not come from the file system.
using WriteFailure = std::optional<int>;

// Writes the declaration line and the tree, streaming through the buffered writer, and
// flushes it.
WriteFailure write_document(const XmlNode& root, OutputStream& out);

} // namespace qm
