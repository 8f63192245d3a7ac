#include "svg_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <unistd.h>

#include "number_text.h"

namespace qm {

namespace {

// Outline widths in element units for the line weights. The thin one is the editor's
// one-pixel cosmetic pen: one screen pixel at any zoom, hence a non-scaling stroke.
constexpr double WEIGHT_THIN = 1;
constexpr double WEIGHT_NORMAL = 1;
constexpr double WEIGHT_HEAVY = 2;
constexpr double WEIGHT_HEAVIEST = 3;

// Dash patterns in multiples of the outline width.
constexpr std::array<double, 2> DASHED = {4, 2};
constexpr std::array<double, 2> DOTTED = {1, 2};
constexpr std::array<double, 4> DASHDOTTED = {4, 2, 1, 2};

// A font text without a usable size draws in the editor's default size.
constexpr double DEFAULT_POINT_SIZE = 9;
constexpr double LINE_SPACING = 1.2; // of the font size, between the lines of one text
// Text extent estimate for the view: average advance and ascent, in font sizes.
constexpr double ADVANCE = 0.6;
constexpr double ASCENT = 0.8;
constexpr double DESCENT = 0.25;

constexpr double HATCH_SPACING = 4;
constexpr double HATCH_WIDTH = 0.5;
constexpr double TERMINAL_LENGTH = 4; // the stub showing the side a wire leaves from
constexpr double TERMINAL_RADIUS = 1;
constexpr std::string_view TERMINAL_COLOUR = "#0055ff";
constexpr std::string_view FRAME_COLOUR = "#808080";
constexpr std::string_view HOTSPOT_COLOUR = "#ff0000";
constexpr double HOTSPOT_ARM = 2;
constexpr double VIEW_MARGIN = 2;
// Screen pixels per unit of the picture's default size, which is capped for large elements.
constexpr double ZOOM = 4;
constexpr double MAX_PIXELS = 2000;
// Renderers hold a font's size in fixed point, up to about two million units.
constexpr double MAX_FONT_SIZE = 1e5;
constexpr std::array<double, 2> FRAME_DASHES = {4, 3};
// Coordinates of the view are kept within this magnitude, so its width and height stay
// finite whatever the document holds.
constexpr double VIEW_LIMIT = 0x1p1022;

// An empty box passes although its corners are infinities, so a shape that included no point is
// not dropped for that. A NaN does not reach a box at all, because std::min and std::max keep the
// box's own value when the comparison fails; the Shape's flag catches it instead.
bool finite(const Box& b) {
    return b.empty() || (std::isfinite(b.min_x) && std::isfinite(b.min_y) &&
                         std::isfinite(b.max_x) && std::isfinite(b.max_y));
}

// "#rrggbb" in lower case.
std::string hex_text(Rgb color) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint8_t c : {color.r, color.g, color.b}) {
        text += DIGITS[c >> 4];
        text += DIGITS[c & 15];
    }
    return text;
}

// One SVG element or a few being written for one primitive; dropped whole when any of its
// numbers turns out not finite.
struct Shape {
    std::string& text;
    Box box;
    // Cleared by put_number and not set back, so one bad number condemns the whole shape.
    bool finite = true;
};

// A shape written into `text`, which it empties first.
Shape new_shape(std::string& text) {
    text.clear();
    return Shape{text, {}, true};
}

// The number is appended even when it is not finite. The caller can go on building, and
// Context::add throws the text away at the end.
void put_number(Shape& s, double v) {
    if (!std::isfinite(v)) s.finite = false;
    char buf[MAX_NUMBER_TEXT];
    s.text.append(buf, format_number_to(buf, v));
}

void put_attribute(Shape& s, std::string_view name, double v) {
    s.text += ' ';
    s.text += name;
    s.text += "=\"";
    put_number(s, v);
    s.text += '"';
}

// The value is escaped, so a quote in text from the document, such as a font family, cannot end
// the attribute early.
void put_attribute(Shape& s, std::string_view name, std::string_view value) {
    s.text += ' ';
    s.text += name;
    s.text += "=\"";
    append_escaped(s.text, value);
    s.text += '"';
}

struct Point {
    double x, y;
};

// Any point type with x and y: the picture's own, or the primitive list's.
template <class P> void put_points(Shape& s, std::span<const P> points) {
    s.text += " points=\"";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) s.text += ' ';
        put_number(s, points[i].x);
        s.text += ',';
        put_number(s, points[i].y);
        include_point(s.box, points[i].x, points[i].y);
    }
    s.text += '"';
}

void put_points(Shape& s, std::initializer_list<Point> points) {
    put_points(s, std::span<const Point>(points.begin(), points.size()));
}

// The outline and fill of a primitive's style as the editor draws them.
struct Pen {
    std::string colour;
    double width = WEIGHT_NORMAL; // 0: no outline
    bool cosmetic = false;
    std::span<const double> dashes;
    Filling filling = Filling::None; // a solid fill or hatch lines, in the outline colour
};

Pen pen_of(const Style& style) {
    Pen pen;
    pen.colour = hex_text(color_name_rgb(style.color));
    switch (style.line_style) {
    case LineStyle::Normal:
        break;
    case LineStyle::Dashed:
        pen.dashes = DASHED;
        break;
    case LineStyle::Dotted:
        pen.dashes = DOTTED;
        break;
    case LineStyle::DashDotted:
        pen.dashes = DASHDOTTED;
        break;
    }
    switch (style.line_weight) {
    case LineWeight::None:
        pen.width = 0;
        break;
    case LineWeight::Thin:
        pen.width = WEIGHT_THIN;
        pen.cosmetic = true;
        break;
    case LineWeight::Normal:
        pen.width = WEIGHT_NORMAL;
        break;
    case LineWeight::Heavy:
        pen.width = WEIGHT_HEAVY;
        break;
    case LineWeight::Heaviest:
        pen.width = WEIGHT_HEAVIEST;
        break;
    }
    pen.filling = style.filling;
    return pen;
}

bool is_hatch(Filling filling) {
    return filling != Filling::None && filling != Filling::Solid;
}

std::string_view hatch_name(Filling filling) {
    switch (filling) {
    case Filling::Horizontal:
        return "hor";
    case Filling::Vertical:
        return "ver";
    case Filling::BackDiagonal:
        return "bdiag";
    default:
        return "fdiag";
    }
}

std::string hatch_id(Filling filling, std::string_view colour) {
    return "hatch-" + std::string(hatch_name(filling)) + "-" + std::string(colour.substr(1));
}

struct Turn {
    double cos, sin;
};

// Exact at the quarter turns, where the radian form leaves residues such as 6e-17 that
// would spoil the picture's numbers.
Turn turn_of(double degrees) {
    // fmod keeps the sign of its first operand, so a negative angle needs the added turn: -90
    // stays -90, becomes 270 and then meets the exact case below.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    if (d == 0) return {1, 0};
    if (d == 90) return {0, 1};
    if (d == 180) return {-1, 0};
    if (d == 270) return {0, -1};
    // An angle that is not finite has become NaN in fmod, fails each comparison above and gives
    // NaN here, which put_number notices later.
    double t = d * std::numbers::pi / 180;
    return {std::cos(t), std::sin(t)};
}

void add(PictureState& picture, const Shape& s) {
    if (!s.finite || !finite(s.box)) return;
    stream_write(picture.body, s.text);
    include_box(picture.drawn, s.box);
}

// A dash pattern as the stroke-dasharray text: the pattern's lengths times `scale`.
void put_dashes(Shape& s, std::span<const double> dashes, double scale) {
    for (size_t i = 0; i < dashes.size(); ++i) {
        if (i > 0) s.text += ' ';
        put_number(s, dashes[i] * scale);
    }
}

void put_stroke(Shape& s, const Pen& pen) {
    if (pen.width == 0) {
        s.text += " stroke=\"none\"";
        return;
    }
    put_attribute(s, "stroke", pen.colour);
    put_attribute(s, "stroke-width", pen.width);
    if (pen.cosmetic) s.text += " vector-effect=\"non-scaling-stroke\"";
    if (!pen.dashes.empty()) {
        s.text += " stroke-dasharray=\"";
        put_dashes(s, pen.dashes, pen.width);
        s.text += '"';
    }
}

void put_fill(PictureState& picture, Shape& s, const Pen& pen, Rgb colour) {
    if (is_hatch(pen.filling)) {
        auto used = std::make_pair(pen.filling, colour);
        if (std::find(picture.hatches.begin(), picture.hatches.end(), used) ==
            picture.hatches.end())
            picture.hatches.push_back(used);
        put_attribute(s, "fill", "url(#" + hatch_id(pen.filling, pen.colour) + ")");
        return;
    }
    put_attribute(s, "fill", pen.filling == Filling::Solid ? std::string_view(pen.colour) : "none");
}

// The mark at end P of a line coming from Q, `length` long, in the line's colour.
void draw_end(PictureState& picture, LineEnd kind, Point p, Point q, double length,
              const Pen& pen) {
    double dx = p.x - q.x, dy = p.y - q.y;
    double norm = std::hypot(dx, dy);
    // Without a direction or a size there is no mark to draw.
    if (kind == LineEnd::None || !(norm > 0) || !std::isfinite(norm) || !(length > 0)) return;
    dx /= norm;
    dy /= norm;
    double nx = -dy, ny = dx;
    double h = length / 2;
    Point back = {p.x - length * dx, p.y - length * dy};
    Point mid = {p.x - h * dx, p.y - h * dy};
    Shape s = new_shape(picture.shape);
    switch (kind) {
    case LineEnd::None:
        return;
    case LineEnd::Simple:
        s.text += "<polyline class=\"line-end\"";
        put_points(s, {{back.x + h * nx, back.y + h * ny}, p, {back.x - h * nx, back.y - h * ny}});
        s.text += " fill=\"none\"";
        break;
    case LineEnd::Triangle:
        s.text += "<polygon class=\"line-end\"";
        put_points(s, {p, {back.x + h * nx, back.y + h * ny}, {back.x - h * nx, back.y - h * ny}});
        put_attribute(s, "fill", pen.colour);
        break;
    case LineEnd::Diamond:
        s.text += "<polygon class=\"line-end\"";
        put_points(s,
                   {p, {mid.x + h * nx, mid.y + h * ny}, back, {mid.x - h * nx, mid.y - h * ny}});
        put_attribute(s, "fill", pen.colour);
        break;
    case LineEnd::Circle:
        s.text += "<circle class=\"line-end\"";
        put_attribute(s, "cx", mid.x);
        put_attribute(s, "cy", mid.y);
        put_attribute(s, "r", h);
        put_attribute(s, "fill", pen.colour);
        include_point(s.box, mid.x - h, mid.y - h);
        include_point(s.box, mid.x + h, mid.y + h);
        break;
    }
    put_stroke(s, pen);
    s.text += " />\n";
    add(picture, s);
}

void draw_line(PictureState& picture, const Primitive& p) {
    const Point a{p.x, p.y}, b{p.x2, p.y2};
    const Pen pen = pen_of(p.style);
    Shape s = new_shape(picture.shape);
    s.text += "<line class=\"line\"";
    put_attribute(s, "x1", a.x);
    put_attribute(s, "y1", a.y);
    put_attribute(s, "x2", b.x);
    put_attribute(s, "y2", b.y);
    put_stroke(s, pen);
    s.text += " />\n";
    include_point(s.box, a.x, a.y);
    include_point(s.box, b.x, b.y);
    if (!s.finite) return;
    add(picture, s);
    draw_end(picture, p.end1, a, b, p.end_length1, pen);
    draw_end(picture, p.end2, b, a, p.end_length2, pen);
}

// x, y, width, height: the box, whose sides may be given negative.
void draw_ellipse(PictureState& picture, const Primitive& p) {
    const double x = p.x, y = p.y, w = p.width, h = p.height;
    const Pen pen = pen_of(p.style);
    Shape s = new_shape(picture.shape);
    s.text += "<ellipse class=\"ellipse\"";
    put_attribute(s, "cx", x + w / 2);
    put_attribute(s, "cy", y + h / 2);
    put_attribute(s, "rx", std::fabs(w) / 2);
    put_attribute(s, "ry", std::fabs(h) / 2);
    put_fill(picture, s, pen, color_name_rgb(p.style.color));
    put_stroke(s, pen);
    s.text += " />\n";
    include_point(s.box, x, y);
    include_point(s.box, x + w, y + h);
    add(picture, s);
}

// The arc's angles are degrees, 0 at 3 o'clock and counter-clockwise on screen; on the
// picture, whose y points down, the point at angle t is (cx + rx cos t, cy - ry sin t).
void draw_arc(PictureState& picture, const Primitive& p) {
    const double x = p.x, y = p.y, w = p.width, h = p.height, angle = p.angle;
    if (angle == 0) return; // draws nothing
    double rx = w / 2, ry = h / 2;
    double cx = x + rx, cy = y + ry;
    double start = std::fmod(p.start, 360.0);
    auto at = [&](double degrees) {
        Turn turn = turn_of(degrees);
        return Point{cx + rx * turn.cos, cy - ry * turn.sin};
    };
    const Pen pen = pen_of(p.style);
    Shape s = new_shape(picture.shape);
    s.text += "<path class=\"arc\" d=\"";
    auto arc_to = [&](Point to, bool large, bool sweep) {
        s.text += " A";
        put_number(s, std::fabs(rx));
        s.text += ' ';
        put_number(s, std::fabs(ry));
        s.text += large ? " 0 1 " : " 0 0 ";
        s.text += sweep ? "1 " : "0 ";
        put_number(s, to.x);
        s.text += ' ';
        put_number(s, to.y);
    };
    auto move_to = [&](Point to) {
        s.text += 'M';
        put_number(s, to.x);
        s.text += ' ';
        put_number(s, to.y);
    };
    if (std::fabs(angle) >= 360) {
        // One arc command cannot close on itself: two halves.
        move_to({cx + std::fabs(rx), cy});
        arc_to({cx - std::fabs(rx), cy}, true, false);
        arc_to({cx + std::fabs(rx), cy}, true, false);
        include_point(s.box, x, y);
        include_point(s.box, x + w, y + h);
    } else {
        Point from = at(start), to = at(start + angle);
        // SVG's positive sweep turns clockwise on a y-down screen; a box with one negative
        // side mirrors the ellipse and so the direction.
        bool sweep = (angle < 0) != (rx * ry < 0);
        move_to(from);
        arc_to(to, std::fabs(angle) > 180, sweep);
        include_point(s.box, from.x, from.y);
        include_point(s.box, to.x, to.y);
        // The extreme points of the ellipse that the arc passes through.
        for (double k : {0.0, 90.0, 180.0, 270.0}) {
            double turn = angle > 0 ? k - start : start - k;
            turn = std::fmod(std::fmod(turn, 360.0) + 360.0, 360.0);
            if (turn <= std::fabs(angle)) {
                Point extreme = at(k);
                include_point(s.box, extreme.x, extreme.y);
            }
        }
    }
    s.text += '"';
    // The editor strokes an arc and never fills it.
    s.text += " fill=\"none\"";
    put_stroke(s, pen);
    s.text += " />\n";
    add(picture, s);
}

void draw_polygon(PictureState& picture, const Primitive& p, const PrimitiveList& list) {
    std::span<const dxf::Point2> points = points_of(list, p);
    if (points.size() < 2) return; // nothing the editor keeps
    const Pen pen = pen_of(p.style);
    Shape s = new_shape(picture.shape);
    s.text += p.closed ? "<polygon class=\"polygon\"" : "<polyline class=\"polygon\"";
    put_points(s, points);
    // An open polygon is a polyline, which the editor does not fill.
    if (p.closed) {
        put_fill(picture, s, pen, color_name_rgb(p.style.color));
        // The editor fills even-odd: a polygon of several rings keeps its holes.
        if (p.style.filling != Filling::None && p.rings) s.text += " fill-rule=\"evenodd\"";
    } else
        s.text += " fill=\"none\"";
    put_stroke(s, pen);
    s.text += " />\n";
    add(picture, s);
}

// The family for the font-family attribute, the fallback included. The editor draws a family
// that is empty or holds a comma in its default font; a name that would need CSS escapes is
// left to the fallback too.
std::string font_family(std::string_view family) {
    bool plain = !family.empty() && family.find_first_of(",'\"\\;") == std::string_view::npos &&
                 std::none_of(family.begin(), family.end(),
                              [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    return plain ? "'" + std::string(family) + "', sans-serif" : "sans-serif";
}

// The format's weights (0 thin, 50 normal, 75 bold, up to 99) as CSS's hundreds.
int css_weight(std::uint8_t weight) {
    if (weight > 99) return 400;
    constexpr std::pair<int, int> STEPS[] = {{12, 200}, {25, 300}, {50, 400}, {57, 500},
                                             {63, 600}, {75, 700}, {81, 800}, {87, 900}};
    int css = 100;
    for (auto [from, step] : STEPS)
        if (weight >= from) css = step;
    return css;
}

// Counts the bytes that do not continue a UTF-8 character, so a letter of two bytes counts once.
size_t character_count(std::string_view line) {
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// x, y: the left end of the first line's baseline; rotation in degrees, clockwise on screen,
// as SVG's rotate turns on a y-down picture.
void draw_text(PictureState& picture, const Primitive& p) {
    std::string_view value = p.text;
    if (value.empty()) return; // draws nothing
    std::vector<std::string_view> lines;
    while (true) {
        size_t feed = value.find('\n');
        std::string_view line = value.substr(0, feed);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (feed == std::string_view::npos) break;
        value = value.substr(feed + 1);
    }
    const double x = p.x, y = p.y;
    // A font without a usable size draws in the editor's default size; a point is 4/3 units
    // at the editor's 100 %.
    const double size = p.font_size > 0 && std::isfinite(p.font_size) ? p.font_size * 4 / 3
                                                                      : DEFAULT_POINT_SIZE * 4 / 3;
    const int weight = css_weight(p.font_weight);
    // Only a colour of six hex digits draws as itself; the editor draws any other black.
    const std::string fill = p.color >= 0 && p.color <= 0xffffff
                                 ? hex_text(Rgb{static_cast<std::uint8_t>(p.color >> 16),
                                                static_cast<std::uint8_t>(p.color >> 8),
                                                static_cast<std::uint8_t>(p.color)})
                                 : std::string("#000000");
    // fmod is exact: a huge rotation keeps its place within the turn.
    const double rotation = std::fmod(p.rotation, 360.0);
    const double spacing = size * LINE_SPACING;
    // A text too large for a renderer's font sizes is set a power of ten smaller and scaled
    // back up.
    const double shrink =
        size > MAX_FONT_SIZE ? std::pow(10.0, std::floor(std::log10(size)) - 2) : 1;

    Shape s = new_shape(picture.shape);
    s.text += "<text class=\"text\"";
    put_attribute(s, "x", x / shrink);
    put_attribute(s, "y", y / shrink);
    put_attribute(s, "font-family", font_family(p.font_family));
    put_attribute(s, "font-size", size / shrink);
    if (weight != 400) put_attribute(s, "font-weight", static_cast<double>(weight));
    if (p.italic) s.text += " font-style=\"italic\"";
    put_attribute(s, "fill", fill);
    if (rotation != 0 || shrink != 1) {
        s.text += " transform=\"";
        if (rotation != 0) {
            s.text += "rotate(";
            put_number(s, rotation);
            s.text += ' ';
            put_number(s, x);
            s.text += ' ';
            put_number(s, y);
            s.text += ')';
        }
        if (shrink != 1) {
            s.text += rotation != 0 ? " scale(" : "scale(";
            put_number(s, shrink);
            s.text += ')';
        }
        s.text += '"';
    }
    s.text += " xml:space=\"preserve\">";
    size_t widest = 0;
    if (lines.size() == 1) {
        append_escaped(s.text, lines[0]);
        widest = character_count(lines[0]);
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            s.text += "<tspan";
            put_attribute(s, "x", x / shrink);
            put_attribute(s, "y", (y + static_cast<double>(i) * spacing) / shrink);
            s.text += '>';
            append_escaped(s.text, lines[i]);
            s.text += "</tspan>";
            widest = std::max(widest, character_count(lines[i]));
        }
    }
    s.text += "</text>\n";

    // The estimated extent, turned with the text about its anchor.
    double width = static_cast<double>(widest) * ADVANCE * size;
    double top = -ASCENT * size;
    double bottom = DESCENT * size + static_cast<double>(lines.size() - 1) * spacing;
    Turn turn = turn_of(rotation);
    double cos_t = turn.cos, sin_t = turn.sin;
    for (Point corner : {Point{0, top}, Point{width, top}, Point{0, bottom}, Point{width, bottom}})
        include_point(s.box, x + corner.x * cos_t - corner.y * sin_t,
                      y + corner.x * sin_t + corner.y * cos_t);
    add(picture, s);
}

// The connection point as a ring, and a stub towards the side the wire leaves from.
void draw_terminal(PictureState& picture, const Primitive& p) {
    const double x = p.x, y = p.y;
    const char side = terminal_side(p, picture.content);
    Shape s = new_shape(picture.shape);
    s.text += "<circle class=\"terminal\"";
    put_attribute(s, "cx", x);
    put_attribute(s, "cy", y);
    put_attribute(s, "r", TERMINAL_RADIUS);
    put_attribute(s, "fill", "none");
    put_attribute(s, "stroke", TERMINAL_COLOUR);
    s.text += " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" />\n";
    include_point(s.box, x - TERMINAL_RADIUS, y - TERMINAL_RADIUS);
    include_point(s.box, x + TERMINAL_RADIUS, y + TERMINAL_RADIUS);
    double dx = side == 'e' ? 1 : side == 'w' ? -1 : 0;
    double dy = side == 's' ? 1 : side == 'n' ? -1 : 0;
    if (dx != 0 || dy != 0) {
        Point end{x + dx * TERMINAL_LENGTH, y + dy * TERMINAL_LENGTH};
        s.text += "<line class=\"terminal-side\"";
        put_attribute(s, "x1", x);
        put_attribute(s, "y1", y);
        put_attribute(s, "x2", end.x);
        put_attribute(s, "y2", end.y);
        put_attribute(s, "stroke", TERMINAL_COLOUR);
        s.text += " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" />\n";
        include_point(s.box, end.x, end.y);
    }
    add(picture, s);
}

void hatch_pattern(Shape& s, Filling filling, Rgb rgb) {
    // The lines of one tile; the diagonals run past the corners so that tiles join.
    std::string_view path = filling == Filling::Horizontal     ? "M0 2H4"
                            : filling == Filling::Vertical     ? "M2 0V4"
                            : filling == Filling::BackDiagonal ? "M-1 1L1 -1M0 4L4 0M3 5L5 3"
                                                               : "M-1 3L1 5M0 0L4 4M3 -1L5 1";
    const std::string colour = hex_text(rgb);
    s.text += "<pattern";
    put_attribute(s, "id", hatch_id(filling, colour));
    s.text += " patternUnits=\"userSpaceOnUse\"";
    put_attribute(s, "width", HATCH_SPACING);
    put_attribute(s, "height", HATCH_SPACING);
    s.text += "><path";
    put_attribute(s, "d", path);
    put_attribute(s, "stroke", colour);
    put_attribute(s, "stroke-width", HATCH_WIDTH);
    s.text += " /></pattern>\n";
}

void draw_hotspot(PictureState& picture) {
    Shape s = new_shape(picture.shape);
    s.text += "<path class=\"hotspot\" d=\"M";
    put_number(s, -HOTSPOT_ARM);
    s.text += " 0H";
    put_number(s, HOTSPOT_ARM);
    s.text += "M0 ";
    put_number(s, -HOTSPOT_ARM);
    s.text += 'V';
    put_number(s, HOTSPOT_ARM);
    s.text += '"';
    put_attribute(s, "stroke", HOTSPOT_COLOUR);
    s.text += " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" />\n";
    include_point(s.box, -HOTSPOT_ARM, -HOTSPOT_ARM);
    include_point(s.box, HOTSPOT_ARM, HOTSPOT_ARM);
    add(picture, s);
}

// Everything before the body: the declaration, the picture's size and view, its title, the
// hatch patterns and the white page.
std::string picture_head(const PictureState& picture) {
    Box view = picture.drawn;
    view.min_x = std::max(view.min_x - VIEW_MARGIN, -VIEW_LIMIT);
    view.min_y = std::max(view.min_y - VIEW_MARGIN, -VIEW_LIMIT);
    view.max_x = std::min(view.max_x + VIEW_MARGIN, VIEW_LIMIT);
    view.max_y = std::min(view.max_y + VIEW_MARGIN, VIEW_LIMIT);
    double view_w = view.max_x - view.min_x, view_h = view.max_y - view.min_y;
    double zoom = std::min(ZOOM, MAX_PIXELS / std::max(view_w, view_h));

    std::string text;
    Shape head = new_shape(text);
    head.text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    head.text += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    // At least a pixel each way, however thin the element.
    put_attribute(head, "width", std::max(view_w * zoom, 1.0));
    put_attribute(head, "height", std::max(view_h * zoom, 1.0));
    head.text += " viewBox=\"";
    put_number(head, view.min_x);
    head.text += ' ';
    put_number(head, view.min_y);
    head.text += ' ';
    put_number(head, view_w);
    head.text += ' ';
    put_number(head, view_h);
    head.text += "\">\n";
    if (!picture.title.empty()) {
        head.text += "<title>";
        append_escaped(head.text, picture.title);
        head.text += "</title>\n";
    }
    // A picture shrunk to fit draws its dashes as long on screen as one at full size: in the
    // element's units they would be too fine for a renderer to draw. The body, written before
    // the view was known, keeps the plain lengths; these rules override them.
    const double dash_scale = ZOOM / zoom;
    if (dash_scale > 1) {
        head.text += "<style>\n";
        auto rule = [&](std::span<const double> dashes, double width) {
            head.text += "[stroke-dasharray=\"";
            put_dashes(head, dashes, width);
            head.text += "\"]{stroke-dasharray:";
            put_dashes(head, dashes, width * dash_scale);
            head.text += "}\n";
        };
        for (std::span<const double> dashes :
             {std::span<const double>(DASHED), std::span<const double>(DOTTED),
              std::span<const double>(DASHDOTTED)})
            for (double width : {WEIGHT_NORMAL, WEIGHT_HEAVY, WEIGHT_HEAVIEST}) rule(dashes, width);
        rule(FRAME_DASHES, 1);
        head.text += "</style>\n";
    }
    if (!picture.hatches.empty()) {
        head.text += "<defs>\n";
        for (auto [filling, colour] : picture.hatches) hatch_pattern(head, filling, colour);
        head.text += "</defs>\n";
    }
    head.text += "<rect class=\"background\"";
    put_attribute(head, "x", view.min_x);
    put_attribute(head, "y", view.min_y);
    put_attribute(head, "width", view_w);
    put_attribute(head, "height", view_h);
    head.text += " fill=\"#ffffff\" />\n";
    return text;
}

} // namespace

PictureSink::PictureSink(int scratch_fd, const ElementFrame& frame, std::string_view title,
                         const Box& content) {
    state.scratch_fd = scratch_fd;
    state.body = make_output_stream(scratch_fd);
    state.title = title;
    state.content = content;
    const double width = frame.width, height = frame.height;
    const double hotspot_x = frame.hotspot_x, hotspot_y = frame.hotspot_y;
    Shape s = new_shape(state.shape);
    s.text += "<rect class=\"frame\"";
    put_attribute(s, "x", std::min(-hotspot_x, width - hotspot_x));
    put_attribute(s, "y", std::min(-hotspot_y, height - hotspot_y));
    put_attribute(s, "width", std::fabs(width));
    put_attribute(s, "height", std::fabs(height));
    put_attribute(s, "fill", "none");
    put_attribute(s, "stroke", FRAME_COLOUR);
    s.text +=
        " stroke-width=\"1\" stroke-dasharray=\"4 3\" vector-effect=\"non-scaling-stroke\" />\n";
    include_point(s.box, -hotspot_x, -hotspot_y);
    include_point(s.box, width - hotspot_x, height - hotspot_y);
    add(state, s);
}

PictureSink::~PictureSink() {
    if (state.scratch_fd >= 0) ::close(state.scratch_fd);
}

void PictureSink::draw(const Primitive& primitive, const PrimitiveList& list) {
    switch (primitive.kind) {
    case PrimitiveKind::Line:
        return draw_line(state, primitive);
    case PrimitiveKind::Arc:
        return draw_arc(state, primitive);
    case PrimitiveKind::Ellipse:
        return draw_ellipse(state, primitive);
    case PrimitiveKind::Polygon:
        return draw_polygon(state, primitive, list);
    case PrimitiveKind::Text:
        return draw_text(state, primitive);
    case PrimitiveKind::Terminal:
        return draw_terminal(state, primitive);
    }
}

WriteFailure finish_picture(PictureSink& sink, OutputStream& out) {
    PictureState& picture = sink.state;
    draw_hotspot(picture);
    if (!stream_flush(picture.body)) return stream_error(picture.body);
    stream_write(out, picture_head(picture));
    // The body as it was written, from the scratch file's start.
    constexpr size_t CHUNK = size_t{1} << 16;
    auto buffer = std::make_unique_for_overwrite<char[]>(CHUNK);
    for (off_t at = 0;;) {
        ssize_t n = ::pread(picture.scratch_fd, buffer.get(), CHUNK, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        stream_write(out, std::string_view(buffer.get(), static_cast<size_t>(n)));
        at += n;
    }
    stream_write(out, "</svg>\n");
    if (!stream_flush(out)) return stream_error(out);
    return std::nullopt;
}

} // namespace qm
