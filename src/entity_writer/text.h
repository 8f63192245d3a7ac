#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// A TEXT as a "text" primitive: insertion point, rotation, colour, value and font.
XmlNode write_text(const dxf::DxfEntity& entity);

// "#" and at least six lower-case hex digits of the colour's 32 bits; longer texts are kept
// whole. The editor ignores a colour without the "#".
std::string text_color_text(std::int32_t true_color);

// "<family>,<ceiling of the height>,-1,5,0,0,0,0,0,0,normal"; the style "STANDARD" stands for
// Arial Narrow.
std::string font_text(std::string_view style_name, double height);

} // namespace qm
