#pragma once
// The looks of a primitive drawn by the full conversion, taken from its entity: colour, line
// type and line weight, resolved through the layer and the block reference.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/colors.h"
#include "entity_writer/draw_context.h"

namespace qm {

// How the outline of a primitive is filled in: none, or in the entity's own colour.
enum class Fill : std::uint8_t { None, Solid };

// An entity's resolved looks. An entity on layer "0" takes the layer of the reference that
// draws it; colour, linetype and lineweight BYBLOCK take the reference's own.
struct EntityLooks {
    Rgb color;                   // the exact colour; black under --monochrome
    std::string_view color_name; // the format's nearest colour name
    std::string_view line_style; // normal, dashed, dotted, dashdotted
    // Hundredths of a millimetre; empty when nothing along the way gives one (DEFAULT).
    std::optional<std::int32_t> lineweight;
};

EntityLooks entity_looks(const dxf::CommonFields& common, const DrawContext& context);

// The style text of a primitive drawn for an entity with these common groups. Where the
// drawing gives no line weight, the thickness rule of the plain run picks it (thickness
// against threshold).
std::string entity_style(const dxf::CommonFields& common, const DrawContext& context,
                         double thickness, double threshold, Fill fill = Fill::None);

// The colour a text primitive of this entity takes, 0xRRGGBB.
std::int32_t entity_text_color(const dxf::CommonFields& common, const DrawContext& context);

// The LAYER entry of that name index (case-insensitive; index 0 is layer "0"), if the table
// has one.
const dxf::DxfLayer* find_layer(const dxf::DxfDrawing& drawing, std::uint32_t name_index);

} // namespace qm
