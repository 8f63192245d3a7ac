/*
 * Works out how an entity's primitives look: colour, line style and line weight. entity_looks does
 * the resolving, with the entity's own groups, its layer and the values inherited from the block
 * reference; entity_style narrows the result to palette colour and weight class, while
 * entity_text_color keeps the exact colour. The layer comes from the context's tables if there are
 * any, otherwise from a search by name.
 */
#include "entity_writer/entity_style.h"

#include <span>

#include "entity_writer/conventions.h"
#include "entity_writer/drawing_tables.h"
#include "entity_writer/styles.h"

namespace qm {

namespace {

// A name index that was never given stands for layer "0".
std::string_view layer_name(const dxf::DxfDrawing& drawing, std::uint32_t index) {
    std::string_view name = drawing.name(index);
    return index == 0 || name.empty() ? std::string_view("0") : name;
}

// The first entry wins when names repeat; null means the name has no entry, and the line style is
// then chosen without a pattern.
const dxf::DxfLinetype* find_linetype(const dxf::DxfDrawing& drawing, std::string_view name) {
    for (const dxf::DxfLinetype& linetype : drawing.linetypes)
        if (same_table_name(linetype.name, name)) return &linetype;
    return nullptr;
}

Rgb inherited_color(const Inherited& inherited) {
    return inherited.true_color >= 0 ? true_color_rgb(inherited.true_color)
                                     : aci_rgb(inherited.color);
}

} // namespace

// A linear search that returns the first match, which agrees with make_drawing_tables keeping the
// first of a repeated name.
const dxf::DxfLayer* find_layer(const dxf::DxfDrawing& drawing, std::uint32_t name_index) {
    const std::string_view name = layer_name(drawing, name_index);
    for (const dxf::DxfLayer& layer : drawing.layers)
        if (same_table_name(layer.name, name)) return &layer;
    return nullptr;
}

EntityLooks entity_looks(const dxf::CommonFields& common, const DrawContext& context) {
    // Stands in when the context has no drawing, so the lookups below run unchanged on empty
    // tables instead of each testing for null.
    static const dxf::DxfDrawing NO_DRAWING;
    const dxf::DxfDrawing& drawing = context.drawing ? *context.drawing : NO_DRAWING;
    const Inherited& inherited = context.inherited;

    // Layer "0" inside a block stands for the layer of the reference drawing it. The run's
    // tables find it by index; without them the table is searched.
    const dxf::DxfLayer* layer = nullptr;
    if (context.tables != nullptr) {
        const std::uint32_t id = effective_layer(*context.tables, common.layer, inherited);
        // The layer stays null for an id out of range as well as for a name without an entry; the
        // code below handles both alike.
        if (id < context.tables->layer.size()) layer = context.tables->layer[id];
    } else {
        const bool on_layer_zero = layer_name(drawing, common.layer) == "0";
        layer = find_layer(drawing, on_layer_zero ? inherited.layer : common.layer);
    }

    EntityLooks looks;
    // A layer without an entry draws in the foreground colour, continuous, default weight.
    const Rgb layer_rgb =
        layer ? layer_color({layer->color, layer->true_color >= 0
                                               ? std::optional<std::int32_t>(layer->true_color)
                                               : std::nullopt})
              : aci_rgb(ACI_FOREGROUND);
    // The entity's true colour uses a negative number for "not given"; it becomes an empty
    // optional here, as the layer's does above.
    const ColorGroups own{common.color, common.true_color >= 0
                                            ? std::optional<std::int32_t>(common.true_color)
                                            : std::nullopt};
    looks.color = context.options.monochrome
                      ? Rgb{}
                      : resolve_color(own, layer_rgb, inherited_color(inherited));
    // The palette name is derived from the resolved colour, so it must follow it; monochrome sets
    // black directly, without a nearest-colour search.
    looks.color_name = context.options.monochrome ? ColorName::Black : nearest_color(looks.color);

    const std::string_view linetype =
        resolve_linetype_name(drawing.name(common.linetype), layer ? layer->linetype : "",
                              drawing.name(inherited.linetype));
    const dxf::DxfLinetype* entry = find_linetype(drawing, linetype);
    looks.line_style = line_style_for(
        linetype, entry ? std::optional<std::span<const double>>(entry->pattern) : std::nullopt);

    looks.lineweight = resolve_lineweight(common.lineweight,
                                          layer ? std::optional<std::int32_t>(layer->lineweight)
                                                : std::optional<std::int32_t>(),
                                          inherited.lineweight);
    return looks;
}

// A lineweight found by entity_looks takes precedence, and thickness is then ignored. The test is
// for presence, not value, so a weight of 0 would still count as given. Without one, only a
// thickness strictly above the threshold is Normal: 0.5 against 0.5 stays Thin.
Style entity_style(const dxf::CommonFields& common, const DrawContext& context, double thickness,
                   double threshold, Filling filling) {
    const EntityLooks looks = entity_looks(common, context);
    Style style;
    style.line_style = looks.line_style;
    style.line_weight = looks.lineweight        ? line_weight_for(*looks.lineweight)
                        : thickness > threshold ? LineWeight::Normal
                                                : LineWeight::Thin;
    style.filling = filling;
    style.color = looks.color_name;
    return style;
}

std::int32_t entity_text_color(const dxf::CommonFields& common, const DrawContext& context) {
    const Rgb color = entity_looks(common, context).color;
    // Packs red into the high byte, then green, then blue: 255, 128, 0 gives 0xFF8000. Under
    // monochrome the colour is black, so the result is 0.
    return (std::int32_t{color.r} << 16) | (std::int32_t{color.g} << 8) | color.b;
}

} // namespace qm
