#pragma once
// Where a line of drawing text lands in the element. The editor writes a text from the left
// end of its baseline, turned but never mirrored, in one font, so a line is placed by the box
// it covers in the drawing: its baseline start, its reading direction, its width (the estimate
// of text_metrics.h) and its capital height.

#include <cstdint>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/geometry.h"
#include "entity_writer/primitive.h"
#include "entity_writer/text_face.h"

namespace qm {

// Descenders of the element's font reach this share of the capital height below the baseline
// (434 of its 2048 units against capitals of 1467).
inline constexpr double DESCENDER_PER_HEIGHT = 434.0 / 1467.0;

// A line's box in the coordinates of its entity: from `start` along the unit vector `x_axis`
// for `width`, and up along the unit vector `y_axis` for `height`. Mirrored text has axes of
// the opposite hand.
struct TextBox {
    Vec2 start;
    Vec2 x_axis{1, 0};
    Vec2 y_axis{0, 1};
    double width = 0;
    double height = 0;
};

// The map from an entity's own coordinates to the drawing plane the context places: the
// object coordinate system of its extrusion, then the context's placement.
Affine2 entity_plane_map(const dxf::CommonFields& common, const DrawContext& context);

// A face of text_face.h and the point size the element names it in.
struct SizedFace {
    TextFace face;
    double points = 0;
};

// Appends the text primitive that covers the box under the map, reading forwards: where the
// map (or the box) mirrors, the text starts from the other end or the other side of the box,
// whichever leaves it reading rightwards. Its colour is 0xRRGGBB. Its font is the sized face
// when one is given; else the element's narrow font, whose capitals are the box's height
// measured across its mapped baseline. An empty text appends nothing.
void append_text_box(PrimitiveList& out, const TextBox& box, const Affine2& map,
                     std::string_view text, std::int32_t color, const SizedFace* sized = nullptr);

// How much the map enlarges lengths across the baseline of a box along x_axis with y_axis up:
// what a text's size is multiplied by. 0 when the map flattens the box.
double across_scale(const Affine2& map, Vec2 x_axis, Vec2 y_axis);

} // namespace qm
