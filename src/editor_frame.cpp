#include "editor_frame.h"

#include <cmath>
#include <cstdint>

namespace qm {

namespace {

// The measured frames fix a terminal's box only once widened to whole units: from 2 units
// behind its point (the true edge lies within a unit ahead of that) to 4 ahead (within a unit
// behind), and its leg to 7 units out (within a unit). The outer ends are taken: a terminal
// off the whole units then never gets a smaller frame than the editor's, and a frame too
// small is the fault that shows, with legs sticking out of the element's box.
constexpr double TERMINAL_BEHIND = 2;
constexpr double TERMINAL_AHEAD = 4;
constexpr double TERMINAL_LEG = 7;
// The measured frames allow any margin above 1.5 and up to 2 on whole-unit boxes.
constexpr std::int64_t MARGIN = 2;
constexpr std::int64_t GRID = 10;
// Past this, the element's integers might not hold the frame.
constexpr double LIMIT = 1e9;

struct Span {
    std::int64_t size = GRID;
    std::int64_t hotspot = 0;
};

// One axis of the frame. An odd unit of the rest goes after the content, as measured (a
// terminal alone facing w reaches 9 units and gets 20 wide, its point 7 from the left edge).
std::optional<Span> editor_span(double low, double high) {
    double from = std::floor(low);
    double to = std::ceil(high);
    if (!(std::fabs(from) <= LIMIT && std::fabs(to) <= LIMIT)) return std::nullopt;
    auto first = static_cast<std::int64_t>(from);
    std::int64_t drawn = static_cast<std::int64_t>(to) - first;
    std::int64_t size = (drawn + 2 * MARGIN + GRID - 1) / GRID * GRID;
    std::int64_t hotspot = -first + (size - drawn) / 2;
    if (static_cast<double>(size) > LIMIT || std::fabs(static_cast<double>(hotspot)) > LIMIT)
        return std::nullopt;
    return Span{size, hotspot};
}

// The box of what the editor draws for the primitive, widened by half its pen on every side.
Box grown_box(const Primitive& p, const PrimitiveList& list, double half) {
    Box box = primitive_box(p, list);
    if (box.empty()) return box;
    box.min_x -= half;
    box.min_y -= half;
    box.max_x += half;
    box.max_y += half;
    return box;
}

} // namespace

double half_pen(const Style& style) {
    switch (style.line_weight) {
    case LineWeight::None:
        return 0;
    case LineWeight::Heavy:
        return 1;
    case LineWeight::Heaviest:
        return 2.5;
    case LineWeight::Thin:
    case LineWeight::Normal:
        break;
    }
    return 0.5;
}

void add_to_frame(FrameContent& frame, const Primitive& p, const PrimitiveList& list) {
    switch (p.kind) {
    case PrimitiveKind::Terminal:
        frame.terminals.push_back({p.x, p.y, p.orientation});
        return;
    case PrimitiveKind::Line:
        include_box(frame.drawn, stroke_box(p.x, p.y, p.x2, p.y2, half_pen(p.style)));
        return;
    case PrimitiveKind::Text:
        // Texts have no pen. Their width is the estimate the other measures take, not yet the
        // width of the face their font names, which is what the editor counts.
        include_box(frame.drawn, primitive_box(p, list));
        return;
    case PrimitiveKind::Arc:
    case PrimitiveKind::Ellipse:
    case PrimitiveKind::Polygon:
        include_box(frame.drawn, grown_box(p, list, half_pen(p.style)));
        return;
    }
}

void face_terminals(FrameContent& frame, const Box& content) {
    for (FrameTerminal& terminal : frame.terminals)
        if (terminal.orientation == 0)
            terminal.orientation = nearest_side(content, terminal.x, terminal.y);
}

Box terminal_frame_box(const FrameTerminal& t) {
    Box box;
    include_point(box, t.x - TERMINAL_BEHIND, t.y - TERMINAL_BEHIND);
    include_point(box, t.x + TERMINAL_AHEAD, t.y + TERMINAL_AHEAD);
    // y points down: the leg of a terminal whose wire leaves northwards runs south.
    switch (t.orientation) {
    case 'n':
        include_point(box, t.x, t.y + TERMINAL_LEG);
        break;
    case 's':
        include_point(box, t.x, t.y - TERMINAL_LEG);
        break;
    case 'e':
        include_point(box, t.x - TERMINAL_LEG, t.y);
        break;
    case 'w':
        include_point(box, t.x + TERMINAL_LEG, t.y);
        break;
    default:
        break;
    }
    return box;
}

Box stroke_box(double x1, double y1, double x2, double y2, double half_width) {
    Box box;
    double length = std::hypot(x2 - x1, y2 - y1);
    // A line of no length still draws its pen's dot.
    double across_x = length > 0 ? -(y2 - y1) / length * half_width : half_width;
    double across_y = length > 0 ? (x2 - x1) / length * half_width : half_width;
    for (double side : {-1.0, 1.0}) {
        include_point(box, x1 + side * across_x, y1 + side * across_y);
        include_point(box, x2 + side * across_x, y2 + side * across_y);
    }
    return box;
}

std::optional<ElementFrame> editor_frame(const Box& content,
                                         std::span<const FrameTerminal> terminals) {
    // The origin is not part of it: the editor frames what is drawn. Content whose box does
    // not hold the origin inside it (not on its edge) is moved next to it by the editor's save,
    // as far as measured: a line from (0, 0) to (40, 0) is centred on the origin, one to
    // (37, 23), whose stroke passes the origin, stays. Nothing here moves content, so the frame is
    // the one around the content where it lies: after such a move the editor's frame has our width
    // and height and the same place around the content, and only the hotspot moves, with the
    // content.
    Box box = content;
    for (const FrameTerminal& terminal : terminals) {
        if (!std::isfinite(terminal.x) || !std::isfinite(terminal.y)) return std::nullopt;
        include_box(box, terminal_frame_box(terminal));
    }
    for (double side : {box.min_x, box.min_y, box.max_x, box.max_y})
        if (std::isnan(side)) return std::nullopt;
    if (box.empty()) include_point(box, 0, 0);
    auto across = editor_span(box.min_x, box.max_x);
    auto down = editor_span(box.min_y, box.max_y);
    if (!across || !down) return std::nullopt;
    return ElementFrame{
        static_cast<std::int32_t>(across->size), static_cast<std::int32_t>(down->size),
        static_cast<std::int32_t>(across->hotspot), static_cast<std::int32_t>(down->hotspot)};
}

} // namespace qm
