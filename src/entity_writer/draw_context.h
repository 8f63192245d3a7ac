#pragma once
// What a writer of the full conversion reads besides its entity: where the entity is placed,
// what it inherits from the block reference that draws it, and the drawing's tables.

#include <cstdint>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// The properties of the block reference an entity is drawn through, already resolved against
// the reference's own layer and its parent reference; BYBLOCK and layer "0" take them. At the
// top level there is no reference: BYBLOCK colour is black (7) and the rest is the default.
struct Inherited {
    std::uint32_t layer = 0;      // name index in DxfDrawing::names; 0 is layer "0"
    std::int16_t color = 7;       // ACI, never BYLAYER or BYBLOCK here
    std::int32_t true_color = -1; // 0xRRGGBB, -1 when the colour is the ACI one
    std::uint32_t linetype = 0;   // name index; 0 is CONTINUOUS here
    std::int16_t lineweight = -3; // hundredths of a millimetre, -3 default
};

struct DrawOptions {
    bool monochrome = false;         // every primitive black, texts "#000000"
    std::string_view terminal_layer; // POINTs on this layer are terminals; empty: none are
    double scale = 1;                // the drawing's lengths in the element multiplied by this
    dxf::Point2 origin = {};         // the drawing point that becomes the element's origin
};

struct DrawingTables;

struct DrawContext {
    const dxf::DxfDrawing* drawing = nullptr;
    const DrawingTables* tables = nullptr; // the drawing's layers by name id (drawing_tables.h)
    Transform transform = ROOT_TRANSFORM;
    Inherited inherited;
    DrawOptions options;
};

// A writer of the full conversion: appends the entity's primitives, under the context, to the
// list. Block references are expanded by the driver, not by a writer.
using DrawWriter = void (*)(const dxf::DxfEntity&, const DrawContext&, PrimitiveList&);

} // namespace qm
