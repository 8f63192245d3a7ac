#pragma once

#include <string_view>

#include "xml_tree.h"

namespace qm {

struct Definition {
    XmlNode root;        // "definition" with its attributes and first three children
    XmlNode description; // the empty primitive container, not yet attached
};

// Builds the fixed header of an element for this input path (the name is its base name).
Definition start_definition(std::string_view input_path);
// The same header with the given name text.
Definition start_named_definition(std::string_view name_text);

// Writes the finished document (declaration line and tree) into the stream.
WriteFailure write_element(const XmlNode& root, OutputStream& out);

} // namespace qm
