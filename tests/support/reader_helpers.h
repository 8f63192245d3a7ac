#pragma once
// Loading drawings from bytes in the reader tests, and a readable summary of what was loaded.

#include <string>
#include <string_view>

#include "dxf/reader.h"

namespace qm::test {

// One line per entity: its type and fields, numbers in shortest form.
std::string drawing_summary(const dxf::DxfDrawing& drawing);

// The drawing the bytes hold; a failed load fails the test and gives an empty drawing.
dxf::DxfDrawing load_dxf(std::string_view bytes);

// The summary of the loaded drawing, or "Error: " and the description of the failure.
std::string result_summary(const dxf::LoadResult& result);
// The same for a drawing loaded from these bytes.
std::string load_summary(std::string_view bytes);

// The entities' types in order, separated by spaces; types the reader does not read are named
// as the file names them.
std::string types_of(const dxf::DxfDrawing& drawing);

// UTF-8 text as UTF-16 with its byte-order mark.
std::string utf16_with_bom(std::string_view utf8, bool big_endian);

} // namespace qm::test
