#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dxf/entity.h"
#include "dxf/error.h"

namespace qm::dxf {

using LoadResult = std::variant<DxfDrawing, Error>;

// Loads a drawing from a file. The form is told by the first bytes: binary DXF, DXB, or text
// DXF (optionally with a byte-order mark). Never prints, never exits, except as load_mapped
// says for a file that shrinks or cannot be read while it loads.
LoadResult load_drawing(const std::string& path);
// The same for a file already in memory.
LoadResult load_drawing_from_bytes(std::string_view bytes);
// How load_drawing reads a regular file: mapped at `size`, its length when it was opened.
// Pages past the end the file has by the time they are read end the process with the load
// error of a failed read, naming `path`, and exit status 1. Empty when the file cannot be
// mapped.
std::optional<LoadResult> load_mapped(int fd, size_t size, std::string_view path);

} // namespace qm::dxf
