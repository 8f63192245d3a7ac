#pragma once
// The drawing's layers and names looked up by name id, once per run, so that an entity's
// visibility and its BYLAYER and BYBLOCK properties cost an index each, not a search.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity.h"

namespace qm {

struct Inherited;

// Why entities on a layer are not drawn. Frozen also hides a block reference's whole content;
// off (and Defpoints, which CAD never plots) hides only what is on that layer or takes it.
enum class LayerShown : std::uint8_t { Shown, Off, Frozen };

struct DrawingTables {
    // Per name id (DxfDrawing::names): the layer of that name, compared as CAD compares names
    // (ASCII case ignored), or null; what its state hides; whether it names layer "0".
    std::vector<const dxf::DxfLayer*> layer;
    std::vector<LayerShown> shown;
    std::vector<bool> layer_zero;
    // Per layer of the LAYER table: the name id of its linetype, 0 where no name matches.
    std::vector<std::uint32_t> layer_linetype;
    // The height the POINT figures of a relative $PDSIZE are sized by (point.h).
    double point_height = 1;
};

DrawingTables make_drawing_tables(const dxf::DxfDrawing& drawing);

// The layer an entity is drawn on: its own, or, for layer "0", that of the reference drawing it.
std::uint32_t effective_layer(const DrawingTables& tables, std::uint32_t layer,
                              const Inherited& parent);
LayerShown layer_shown(const DrawingTables& tables, std::uint32_t layer);

// The properties an entity with these groups resolves to, as a block reference hands them on:
// BYLAYER from its effective layer, BYBLOCK from the parent reference.
Inherited resolve_properties(const dxf::DxfDrawing& drawing, const DrawingTables& tables,
                             const dxf::CommonFields& common, const Inherited& parent);

// ASCII upper case: how CAD compares layer and block names.
std::string upper_name(std::string_view name);

// Names (layers, linetypes, blocks, patterns) compared as CAD compares them: ASCII letters
// without regard to case, every other byte as it is.
bool same_table_name(std::string_view a, std::string_view b);

} // namespace qm
