#pragma once
// Where the primitives reach in the element: the box of each one as the editor draws it, the
// element's frame, and the side of that box a terminal faces.

#include <cstdint>
#include <limits>
#include <optional>

#include "entity_writer/primitive.h"

namespace qm {

// An axis-aligned box in element coordinates (y down). Empty until a point is included.
struct Box {
    double min_x = std::numeric_limits<double>::infinity();
    double min_y = std::numeric_limits<double>::infinity();
    double max_x = -std::numeric_limits<double>::infinity();
    double max_y = -std::numeric_limits<double>::infinity();

    bool empty() const { return !(min_x <= max_x && min_y <= max_y); }
};

void include_point(Box& box, double x, double y);
void include_box(Box& box, const Box& other);

// The box of what the editor draws for the primitive: a line's two ends, an arc's curve over
// its sweep, an ellipse's bounding box, a polygon's points, a terminal's point, and a text's
// estimated extent (its lines' advance by the capital height and the descenders, turned by
// its rotation). An arc of no sweep and a polygon without points give an empty box.
Box primitive_box(const Primitive& primitive, const PrimitiveList& list);

// The element's frame: the definition's width, height and hotspot (editor_frame.h).
struct ElementFrame {
    std::int32_t width = 10;
    std::int32_t height = 10;
    std::int32_t hotspot_x = 0;
    std::int32_t hotspot_y = 0;
};

// The side of the box nearest to the point ('n' top, 's' bottom, 'w' left, 'e' right). Of
// equally near sides, those across the box's longer extent win (the ends of a long, thin
// symbol): n or s in a box taller than wide, else e or w; then n before s and e before w. An
// empty box gives 'n'.
char nearest_side(const Box& box, double x, double y);

// The side a terminal faces: its own, or, without one, the side of the content's box nearest
// to it.
inline char terminal_side(const Primitive& terminal, const Box& content) {
    return terminal.orientation != 0 ? terminal.orientation
                                     : nearest_side(content, terminal.x, terminal.y);
}

} // namespace qm
