#pragma once
// The frame the editor computes from what is drawn when it saves an element: the box of the
// drawn content and of the terminals, widened to whole units, given a margin and grown to the
// grid's multiples of 10. Writing that frame ourselves means a save in the editor keeps it.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "primitive_box.h"

namespace qm {

// A terminal as the frame counts it: its point and the side its wire leaves from ('n', 'e',
// 's' or 'w').
struct FrameTerminal {
    double x = 0;
    double y = 0;
    char orientation = 'n';
};

// The box the editor counts for a terminal: 2 units behind its point to 4 ahead on each axis
// (the square, whatever the orientation), and 7 units out along its leg, which runs away from
// the side the wire leaves from.
Box terminal_frame_box(const FrameTerminal& terminal);

// The box of a straight stroke of the given half width with flat ends, as the editor counts a
// line: across its length it reaches half the pen beyond the line, along it only to its ends.
Box stroke_box(double x1, double y1, double x2, double y2, double half_width);

// Half the width of the pen a style names, as the editor draws it at 100 %: a thin pen is
// one pixel, so half a unit; a style with no outline has none.
double half_pen(const Style& style);

// What the editor's frame is made of, gathered primitive by primitive: the box of the drawn
// content with its strokes, and the terminals apart from it, whose squares and legs count
// instead of their points.
struct FrameContent {
    Box drawn;
    // A terminal whose side is left to the content's box has orientation 0 until
    // face_terminals gives it one.
    std::vector<FrameTerminal> terminals;
};

void add_to_frame(FrameContent& frame, const Primitive& primitive, const PrimitiveList& list);

// Every terminal without a side of its own faces the side of `content` nearest to it, as the
// written terminal does.
void face_terminals(FrameContent& frame, const Box& content);

// The frame of the content's box (strokes included) and of the terminals' boxes: their box
// grown to whole units, with 2 units of margin on every side, each side's span rounded up to
// a multiple of 10 and the rest shared out evenly, one unit more after than before when it
// is odd. The hotspot is the origin's place in it, which lies outside the frame when the
// content is far from the origin. Nothing drawn gives the frame of a dot at the origin.
// Empty when a number would go past a billion units or the box is not finite.
std::optional<ElementFrame> editor_frame(const Box& content,
                                         std::span<const FrameTerminal> terminals);

} // namespace qm
