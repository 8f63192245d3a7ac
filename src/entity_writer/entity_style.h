#pragma once
// The looks of a primitive drawn by the full conversion, taken from its entity: colour, line
// type and line weight, resolved through the layer and the block reference.

#include <cstdint>
#include <string>

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"

namespace qm {

// How the outline of a primitive is filled in: none, or in the entity's own colour.
enum class Fill : std::uint8_t { None, Solid };

// The style text of a primitive drawn for an entity with these common groups. Where the
// drawing gives no line weight, the thickness rule of the plain run picks it (thickness
// against threshold).
std::string entity_style(const dxf::CommonFields& common, const DrawContext& context,
                         double thickness, double threshold, Fill fill = Fill::None);

// The colour a text primitive of this entity takes, 0xRRGGBB.
std::int32_t entity_text_color(const dxf::CommonFields& common, const DrawContext& context);

} // namespace qm
