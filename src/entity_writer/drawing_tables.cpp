/*
 * Turns the drawing's name list and LAYER table into arrays indexed by name id, then settles an
 * entity's layer, colour, linetype and lineweight from them. make_drawing_tables has to run first;
 * the lookups after it only read its result. resolve_properties fixes the layer before anything
 * else, because the BYLAYER values hang on it. The tables keep pointers into drawing.layers, so
 * the drawing must outlive them and its layers must not be moved.
 */
#include "entity_writer/drawing_tables.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "entity_writer/draw_context.h"
#include "entity_writer/point.h"

namespace qm {

namespace {

constexpr std::int16_t BYBLOCK_COLOR = 0;
constexpr std::int16_t BYLAYER_COLOR = 256;
constexpr std::int16_t BYLAYER_WEIGHT = -1;
constexpr std::int16_t BYBLOCK_WEIGHT = -2;

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

std::string upper_name(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = ascii_upper(c);
    return upper;
}

bool same_table_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_upper(x) == ascii_upper(y);
           });
}

DrawingTables make_drawing_tables(const dxf::DxfDrawing& drawing) {
    std::unordered_map<std::string, const dxf::DxfLayer*> by_name;
    for (const dxf::DxfLayer& layer : drawing.layers)
        by_name.emplace(upper_name(layer.name), &layer); // the first of a repeated name wins
    std::unordered_map<std::string, std::uint32_t> id_of_name;
    DrawingTables tables;
    const size_t count = drawing.names.size();
    tables.layer.assign(count, nullptr);
    tables.shown.assign(count, LayerShown::Shown);
    tables.layer_zero.assign(count, false);
    for (size_t id = 0; id < count; ++id) {
        std::string upper = upper_name(drawing.names[id]);
        // Names that differ only in case share one key, and emplace keeps the lowest id, so a
        // layer's linetype maps to the first spelling.
        id_of_name.emplace(upper, static_cast<std::uint32_t>(id));
        // Id 0 is the name not given: layer "0".
        bool zero = id == 0 || upper == "0";
        tables.layer_zero[id] = zero;
        auto found = by_name.find(zero ? std::string("0") : upper);
        const dxf::DxfLayer* layer = found == by_name.end() ? nullptr : found->second;
        tables.layer[id] = layer;
        // Frozen is tested before off: a layer that is both must report Frozen, the state that
        // hides more.
        if (layer != nullptr && layer->frozen())
            tables.shown[id] = LayerShown::Frozen;
        else if ((layer != nullptr && layer->off()) || upper == "DEFPOINTS")
            tables.shown[id] = LayerShown::Off;
    }
    // Filled in the order of drawing.layers, not by name id; resolve_properties relies on this
    // when it turns a layer pointer into an index.
    tables.layer_linetype.reserve(drawing.layers.size());
    for (const dxf::DxfLayer& layer : drawing.layers) {
        auto found = id_of_name.find(upper_name(layer.linetype));
        tables.layer_linetype.push_back(found == id_of_name.end() ? 0 : found->second);
    }
    // A dot (mode 0) and nothing (mode 1) have no size: the entities need not be gone through.
    if (drawing.header.pdmode != 0 && drawing.header.pdmode != 1)
        tables.point_height = point_reference_height(drawing);
    return tables;
}

std::uint32_t effective_layer(const DrawingTables& tables, std::uint32_t layer,
                              const Inherited& parent) {
    // An id beyond the tables counts as layer "0". For example, if id 4 names "0" and the
    // reference is on layer 7, the result is 7; an entity on layer 5 stays on 5.
    bool zero = layer >= tables.layer_zero.size() || tables.layer_zero[layer];
    return zero ? parent.layer : layer;
}

// Looks up the id exactly as given, so a caller wanting the reference's layer for "0" passes the
// result of effective_layer. An id out of range is Shown.
LayerShown layer_shown(const DrawingTables& tables, std::uint32_t layer) {
    return layer < tables.shown.size() ? tables.shown[layer] : LayerShown::Shown;
}

Inherited resolve_properties(const dxf::DxfDrawing& drawing, const DrawingTables& tables,
                             const dxf::CommonFields& common, const Inherited& parent) {
    Inherited resolved;
    resolved.layer = effective_layer(tables, common.layer, parent);
    const dxf::DxfLayer* layer =
        resolved.layer < tables.layer.size() ? tables.layer[resolved.layer] : nullptr;

    if (common.color == BYBLOCK_COLOR) {
        resolved.color = parent.color;
        resolved.true_color = parent.true_color;
    } else if (common.color == BYLAYER_COLOR || common.color < 0 || common.color > 256) {
        // A layer that is off keeps its colour as the negative value.
        resolved.color =
            layer == nullptr ? std::int16_t{7} : static_cast<std::int16_t>(std::abs(layer->color));
        // A layer colour of -3 has become 3 by now, while 0 or 256 is no drawable ACI and falls
        // back to 7.
        if (resolved.color == 0 || resolved.color > 255) resolved.color = 7;
        resolved.true_color = layer == nullptr ? -1 : layer->true_color;
    } else {
        // true_color keeps its initial -1 here, so a parent's or layer's true colour can't
        // override an explicit ACI.
        resolved.color = common.color;
    }
    // A true colour on the entity itself wins over any ACI, BYBLOCK and BYLAYER included.
    if (common.true_color >= 0) resolved.true_color = common.true_color;

    std::string_view linetype = drawing.name(common.linetype);
    if (common.linetype == 0 || same_table_name(linetype, "BYLAYER")) {
        resolved.linetype = 0;
        if (layer != nullptr) {
            // The pointer's distance from the first layer is its index in the LAYER table, valid
            // only if the tables were built from this same drawing.
            auto index = static_cast<size_t>(layer - drawing.layers.data());
            if (index < tables.layer_linetype.size())
                resolved.linetype = tables.layer_linetype[index];
        }
    } else if (same_table_name(linetype, "BYBLOCK")) {
        resolved.linetype = parent.linetype;
    } else {
        resolved.linetype = common.linetype;
    }

    if (common.lineweight == BYLAYER_WEIGHT)
        resolved.lineweight = layer == nullptr ? std::int16_t{-3} : layer->lineweight;
    else if (common.lineweight == BYBLOCK_WEIGHT)
        resolved.lineweight = parent.lineweight;
    else
        resolved.lineweight = common.lineweight;
    return resolved;
}

} // namespace qm
