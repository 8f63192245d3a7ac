#pragma once
// The looks of a primitive drawn by the full conversion, taken from its entity: colour, line
// type and line weight, resolved through the layer and the block reference.

#include <cstdint>
#include <optional>

#include "dxf/entity.h"
#include "entity_writer/colors.h"
#include "entity_writer/draw_context.h"

namespace qm {

// An entity's resolved looks. An entity on layer "0" takes the layer of the reference that
// draws it; colour, linetype and lineweight BYBLOCK take the reference's own.
struct EntityLooks {
    Rgb color;                               // the exact colour; black under --monochrome
    ColorName color_name = ColorName::Black; // the nearest of the format's palette
    LineStyle line_style = LineStyle::Normal;
    // Hundredths of a millimetre; empty when nothing along the way gives one (DEFAULT).
    std::optional<std::int32_t> lineweight;
};

EntityLooks entity_looks(const dxf::CommonFields& common, const DrawContext& context);

// The style of a primitive drawn for an entity with these common groups. Where the drawing
// gives no line weight, the thickness rule of the plain run picks it (thickness against
// threshold).
Style entity_style(const dxf::CommonFields& common, const DrawContext& context, double thickness,
                   double threshold, Filling filling = Filling::None);

// The colour a text primitive of this entity takes, 0xRRGGBB.
std::int32_t entity_text_color(const dxf::CommonFields& common, const DrawContext& context);

// The LAYER entry of that name index (case-insensitive; index 0 is layer "0"), if the table
// has one.
const dxf::DxfLayer* find_layer(const dxf::DxfDrawing& drawing, std::uint32_t name_index);

} // namespace qm
