#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "dxf/entity.h"
#include "dxf/error.h"

namespace qm::dxf {

using LoadResult = std::variant<DxfDrawing, Error>;

// Loads a drawing from a file. The form is told by the first bytes: binary DXF, DXB, or text
// DXF (optionally with a byte-order mark). Never prints, never exits.
LoadResult load_drawing(const std::string& path);
// The same for a file already in memory.
LoadResult load_drawing_from_bytes(std::string_view bytes);

} // namespace qm::dxf
