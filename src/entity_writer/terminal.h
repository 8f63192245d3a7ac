#pragma once
// POINTs on a chosen layer as the element's terminals: where a wire connects, and the side it
// leaves from.

#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// The name of the layer an entity lies on; no layer group is layer "0".
std::string_view layer_name(const dxf::DxfDrawing& drawing, std::uint32_t layer);

// True for a POINT on the named layer.
bool is_terminal_point(const dxf::DxfEntity& entity, const dxf::DxfDrawing& drawing,
                       std::string_view terminal_layer);

// The side of a direction at the angle in degrees (counter-clockwise in the drawing) after the
// placement: the nearest quadrant, 0 -> 'e', 90 -> 'n', 180 -> 'w', 270 -> 's'; a direction
// halfway between two goes to the counter-clockwise one.
char orientation_of_angle(double degrees, const Transform& t);

// A POINT as a "terminal" at its place; its orientation from its angle where the POINT gives
// one, else left for the content's box to decide.
void write_terminal(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

// For a walk through block references: true for a POINT on the context's terminal layer,
// where a POINT on layer "0" takes the layer of the reference that draws it.
bool is_terminal(const dxf::DxfEntity& entity, const DrawContext& context);
// write_terminal under the context's transform.
void draw_terminal(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out);

} // namespace qm
