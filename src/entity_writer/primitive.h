#pragma once
// What the writers make of an entity: primitives in element coordinates, as structured records
// that anything after the writers can read (render, measure, scale) before they become text.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/entity.h"
#include "entity_writer/colors.h"

namespace qm {

enum class PrimitiveKind : std::uint8_t { Line, Arc, Ellipse, Polygon, Text, Terminal };

// How an outline is drawn: solid or in a dash pattern.
enum class LineStyle : std::uint8_t { Normal, Dashed, Dotted, DashDotted };
// The pen of an outline, from none to the heaviest: thin is a one-pixel pen at any zoom, the
// others are widths that grow with the zoom.
enum class LineWeight : std::uint8_t { None, Thin, Normal, Heavy, Heaviest };
// What fills a closed outline: nothing, its colour, or parallel lines in its colour.
enum class Filling : std::uint8_t {
    None,
    Solid,
    Horizontal,
    Vertical,
    BackDiagonal,
    ForwardDiagonal
};

// The looks of every kind but text and terminal. Fills are only ever in the outline's colour.
struct Style {
    LineStyle line_style = LineStyle::Normal;
    LineWeight line_weight = LineWeight::Thin;
    Filling filling = Filling::None;
    ColorName color = ColorName::Black;
    friend bool operator==(const Style&, const Style&) = default;
};

// What the editor draws at one end of a line: nothing, or a mark of the end's length.
enum class LineEnd : std::uint8_t { None, Simple, Triangle, Circle, Diamond };

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Line;
    // Line: its first end. Arc and ellipse: the top-left corner of the bounding box. Text: the
    // insertion point. Terminal: the connection point.
    double x = 0, y = 0;
    double x2 = 0, y2 = 0;    // line: its second end
    double end_length1 = 1.5; // line: the lengths of its two (plain) ends
    double end_length2 = 1.5;
    LineEnd end1 = LineEnd::None; // line: the marks at its two ends
    LineEnd end2 = LineEnd::None;
    double width = 0, height = 0; // arc and ellipse: the bounding box
    double start = 0, angle = 0;  // arc: start and sweep in degrees
    double rotation = 0;          // text: degrees, in the editor's convention
    std::size_t first_point = 0;  // polygon: its points in the list's `points`
    std::size_t point_count = 0;
    bool closed = false;          // polygon
    Style style;                  // every kind but text and terminal
    std::string_view text;        // text: the value, UTF-8, not escaped
    std::string_view font_family; // text
    double font_size = 0;         // text: the size the font names, in points
    // Text: the colour as the drawing gives it, 0xRRGGBB; a value outside 0..0xFFFFFF is
    // kept as it is, and the editor draws such a text black.
    std::int32_t color = 0;
    std::uint8_t font_weight = 0; // text: 0 light, 50 regular, 75 bold, up to 99
    bool italic = false;          // text
    // Text: the family is a face of text_face.h, whose advances give the text's width.
    bool known_face = false;
    // Terminal: the side a wire leaves from, 'n', 'e', 's' or 'w'; 0 when the side of the
    // content's box nearest to the terminal decides, once that box is known.
    char orientation = 0;
};

// The primitives of one entity, in the order they are drawn. Reused from entity to entity, so
// that its storage is allocated once.
struct PrimitiveList {
    std::vector<Primitive> items;
    std::vector<dxf::Point2> points; // every polygon's points, one stretch per polygon
    // Set when the writer refuses the entity as a whole (a spline that cannot be a curve):
    // what is wrong with it. A refused entity leaves no primitive.
    std::optional<std::string> refusal;
    // Text the primitives point to that no entity holds (a decoded value, a run of it):
    // a deque never moves what it holds, so the views stay valid until the list is cleared.
    std::deque<std::string> strings;
};

inline std::string_view keep(PrimitiveList& list, std::string text) {
    return list.strings.emplace_back(std::move(text));
}

inline void clear(PrimitiveList& list) {
    list.items.clear();
    list.points.clear();
    list.refusal.reset();
    list.strings.clear();
}

inline std::span<const dxf::Point2> points_of(const PrimitiveList& list, const Primitive& p) {
    return std::span<const dxf::Point2>(list.points).subspan(p.first_point, p.point_count);
}

// Adds a line from `a` to `b` (element points) with plain ends.
inline Primitive& add_line(PrimitiveList& list, dxf::Point2 a, dxf::Point2 b, Style style) {
    Primitive& p = list.items.emplace_back();
    p.kind = PrimitiveKind::Line;
    p.x = a.x;
    p.y = a.y;
    p.x2 = b.x;
    p.y2 = b.y;
    p.style = style;
    return p;
}

// Adds an ellipse or arc by its bounding box, the top-left corner at (x, y); an arc's start
// and sweep are the caller's to set.
inline Primitive& add_curve_box(PrimitiveList& list, PrimitiveKind kind, double x, double y,
                                double width, double height, Style style) {
    Primitive& p = list.items.emplace_back();
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.style = style;
    return p;
}

// Starts a polygon whose points the caller appends to `list.points` next.
inline Primitive& begin_polygon(PrimitiveList& list, bool closed, Style style) {
    Primitive& p = list.items.emplace_back();
    p.kind = PrimitiveKind::Polygon;
    p.first_point = list.points.size();
    p.closed = closed;
    p.style = style;
    return p;
}

// Ends the polygon begun last: its points are those appended since.
inline void end_polygon(PrimitiveList& list) {
    Primitive& p = list.items.back();
    p.point_count = list.points.size() - p.first_point;
}

} // namespace qm
