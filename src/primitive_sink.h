#pragma once
// Where the writers' primitives become element lines: each entity's primitives are checked
// against the range the editor can draw, rendered as the description's children and handed to
// the document as it is written.

#include <cstdint>
#include <string>
#include <string_view>

#include "editor_frame.h"
#include "entity_writer/primitive.h"
#include "primitive_box.h"
#include "xml_tree.h"

namespace qm {

// The largest magnitude a number may have for its primitive to be drawn: up to it, the
// difference of any two values (a width from two corners, say) is still finite, which the
// editor needs to open the element at all.
inline constexpr double MAX_NUMBER_MAGNITUDE = 0x1p1022;

// True when every number the primitive writes is within MAX_NUMBER_MAGNITUDE (so none is NaN
// or infinite).
bool in_range(const Primitive& primitive, const PrimitiveList& list);

// The element name of a primitive and its attribute text as the element file holds it.
std::string_view element_name(PrimitiveKind kind);
// The attribute text is rendered into `buffer`, which keeps its size for the next one.
std::string_view render_attributes(std::string& buffer, const Primitive& primitive,
                                   const PrimitiveList& list);

struct PrimitiveSink {
    DocumentStream* document = nullptr;
    std::string scratch; // room for one primitive's attribute text, reused
    // When set, nothing is written: the box of every primitive that would be joins this one.
    Box* measure = nullptr;
    // The content's box, measured before: a terminal without an orientation of its own faces
    // the side of it nearest to the terminal.
    Box content = {};
    // When set beside `measure`, what the editor's frame counts joins it as well.
    FrameContent* frame = nullptr;
};

struct SinkReport {
    std::uint32_t written = 0;
    std::uint32_t left_out = 0; // primitives out of range
};

// Writes one entity's primitives into the document (or measures them), or, when any of them is
// out of range, none: an entity is drawn whole or not at all.
SinkReport sink_primitives(PrimitiveSink& sink, const PrimitiveList& list);

} // namespace qm
