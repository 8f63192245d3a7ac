#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace qm {

struct SvgError {
    std::string message; // one line
};

using SvgResult = std::variant<std::string, SvgError>;

// A picture of an element document (the XML text this program writes) as the editor draws
// it, in SVG: the element's own coordinates, y down, in a view that holds the declared frame
// and everything drawn. A primitive holding a NaN or an infinity is left out, as the editor
// cannot draw it either; primitives of kinds not known here are passed over. A document that
// is not well-formed, has no frame, or has a primitive with a missing or malformed number
// gives an error. Never throws.
SvgResult element_svg(std::string_view element_document);

} // namespace qm
