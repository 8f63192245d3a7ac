#pragma once

#include <string_view>

#include "xml_tree.h"

namespace qm {

struct Definition {
    XmlNode root;        // "definition" with its attributes and first three children
    XmlNode description; // the empty primitive container, not yet attached
};

// Builds the fixed header of an element whose name is this text.
Definition start_definition(std::string_view name_text);

} // namespace qm
