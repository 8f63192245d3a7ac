#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dxf/entity.h"
#include "dxf/error.h"
#include "dxf/load_options.h"

namespace qm::dxf {

using LoadResult = std::variant<DxfDrawing, Error>;

// Loads a drawing from a file. The form is told by the first bytes: binary DXF, DXB, or text
// DXF (optionally with a byte-order mark). Never prints, never exits: every failure is returned.
LoadResult load_drawing(const std::string& path, const LoadOptions& options = {});
// The same for a file already in memory.
LoadResult load_drawing_from_bytes(std::string_view bytes, const LoadOptions& options = {});
// Whether a file that begins with these bytes is taken for a drawing, by the same first bytes
// the load tells the form by: a binary DXF or DXB sentinel (a damaged one too), or a text
// whose first line is a group code. A few hundred bytes are enough to judge; a drawing so
// judged may still fail to load.
bool may_be_drawing(std::string_view head);
// How load_drawing reads a regular file: mapped at `size`, its length when it was opened.
// Pages past the end the file has by the time they are read fail the load as a failed read
// does. Empty when the file cannot be mapped.
std::optional<LoadResult> load_mapped(int fd, size_t size, const LoadOptions& options = {});

} // namespace qm::dxf
