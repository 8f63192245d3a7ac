#pragma once

#include <optional>

#include "dxf/binary_tags.h"
#include "dxf/dxb.h"
#include "dxf/encoding.h"
#include "dxf/entity.h"
#include "dxf/error.h"
#include "dxf/load_options.h"
#include "dxf/text_tags.h"

namespace qm::dxf {

// Walks the sections of a drawing from a tag source: reads the header's release and code
// page, hands the ENTITIES section to the assembler and passes over every other section.
// A file may end where a new section could begin (its 0/EOF missing); anything after 0/EOF is
// ignored. A tolerant load (`options`) reads what a tolerant CAD reader recovers, each repair
// named once in the drawing's warnings. Built for the three tag sources, each with `bool
// next(Tag&)` and `std::optional<Error> error`.
template <class Source>
std::optional<Error> read_sections(Source& source, DxfDrawing& drawing, TextDecoding& decoding,
                                   const LoadOptions& options = {});

extern template std::optional<Error> read_sections(TextTagSource&, DxfDrawing&, TextDecoding&,
                                                   const LoadOptions&);
extern template std::optional<Error> read_sections(BinaryTagSource&, DxfDrawing&, TextDecoding&,
                                                   const LoadOptions&);
extern template std::optional<Error> read_sections(DxbTagSource&, DxfDrawing&, TextDecoding&,
                                                   const LoadOptions&);

} // namespace qm::dxf
