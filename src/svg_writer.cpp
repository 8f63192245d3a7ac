#include "svg_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "primitive_box.h"
#include "xml_reader.h"
#include "xml_tree.h"

namespace qm {

namespace {

struct NamedColour {
    std::string_view name;
    std::string_view hex;
};

// The colour names a style may give, with the colours the editor draws for them.
constexpr NamedColour COLOURS[] = {
    {"white", "#ffffff"},
    {"black", "#000000"},
    {"green", "#00ff00"},
    {"red", "#ff0000"},
    {"blue", "#0000ff"},
    {"gray", "#a0a0a4"},
    {"yellow", "#ffff00"},
    {"cyan", "#00ffff"},
    {"magenta", "#ff00ff"},
    {"lightgray", "#c0c0c0"},
    {"orange", "#ff8000"},
    {"purple", "#881ca8"},
    {"HTMLBlueBlue", "#0000ff"},
    {"HTMLBlueCornflowerBlue", "#6495ed"},
    {"HTMLBlueDarkBlue", "#00008b"},
    {"HTMLBlueDeepSkyBlue", "#00bfff"},
    {"HTMLBlueDodgerBlue", "#1e90ff"},
    {"HTMLBlueLightBlue", "#add8e6"},
    {"HTMLBlueLightSkyBlue", "#87cefa"},
    {"HTMLBlueLightSteelBlue", "#b0c4de"},
    {"HTMLBlueMediumBlue", "#0000cd"},
    {"HTMLBlueMidnightBlue", "#191970"},
    {"HTMLBlueNavy", "#000080"},
    {"HTMLBluePowderBlue", "#b0e0e6"},
    {"HTMLBlueRoyalBlue", "#4169e1"},
    {"HTMLBlueSkyBlue", "#87ceeb"},
    {"HTMLBlueSteelBlue", "#4682b4"},
    {"HTMLBrownBisque", "#ffe4c4"},
    {"HTMLBrownBlanchedAlmond", "#ffebcd"},
    {"HTMLBrownBrown", "#a52a2a"},
    {"HTMLBrownBurlywood", "#deb887"},
    {"HTMLBrownChocolate", "#d2691e"},
    {"HTMLBrownCornsilk", "#fff8dc"},
    {"HTMLBrownDarkGoldenrod", "#b8860b"},
    {"HTMLBrownGoldenrod", "#daa520"},
    {"HTMLBrownMaroon", "#800000"},
    {"HTMLBrownNavajoWhite", "#ffdead"},
    {"HTMLBrownPeru", "#cd853f"},
    {"HTMLBrownRosyBrown", "#bc8f8f"},
    {"HTMLBrownSaddleBrown", "#8b4513"},
    {"HTMLBrownSandyBrown", "#f4a460"},
    {"HTMLBrownSienna", "#a0522d"},
    {"HTMLBrownTan", "#d2b48c"},
    {"HTMLBrownWheat", "#f5deb3"},
    {"HTMLCyanAqua", "#00ffff"},
    {"HTMLCyanAquamarine", "#7fffd4"},
    {"HTMLCyanCadetBlue", "#5f9ea0"},
    {"HTMLCyanCyan", "#00ffff"},
    {"HTMLCyanDarkCyan", "#008b8b"},
    {"HTMLCyanDarkTurquoise", "#00ced1"},
    {"HTMLCyanLightCyan", "#e0ffff"},
    {"HTMLCyanLightSeaGreen", "#20b2aa"},
    {"HTMLCyanMediumTurquoise", "#48d1cc"},
    {"HTMLCyanPaleTurquoise", "#afeeee"},
    {"HTMLCyanTeal", "#008080"},
    {"HTMLCyanTurquoise", "#40e0d0"},
    {"HTMLGrayBlack", "#000000"},
    {"HTMLGrayDarkGray", "#a9a9a9"},
    {"HTMLGrayDarkSlateGray", "#2f4f4f"},
    {"HTMLGrayDimGray", "#696969"},
    {"HTMLGrayGainsboro", "#dcdcdc"},
    {"HTMLGrayGray", "#808080"},
    {"HTMLGrayLightGray", "#d3d3d3"},
    {"HTMLGrayLightSlateGray", "#778899"},
    {"HTMLGraySilver", "#c0c0c0"},
    {"HTMLGraySlateGray", "#708090"},
    {"HTMLGreenChartreuse", "#7fff00"},
    {"HTMLGreenDarkGreen", "#006400"},
    {"HTMLGreenDarkOliveGreen", "#556b2f"},
    {"HTMLGreenDarkSeaGreen", "#8fbc8f"},
    {"HTMLGreenForestGreen", "#228b22"},
    {"HTMLGreenGreen", "#008000"},
    {"HTMLGreenGreenYellow", "#adff2f"},
    {"HTMLGreenLawnGreen", "#7cfc00"},
    {"HTMLGreenLightGreen", "#90ee90"},
    {"HTMLGreenLime", "#00ff00"},
    {"HTMLGreenLimeGreen", "#32cd32"},
    {"HTMLGreenMediumAquamarine", "#66cdaa"},
    {"HTMLGreenMediumSeaGreen", "#3cb371"},
    {"HTMLGreenMediumSpringGreen", "#00fa9a"},
    {"HTMLGreenOlive", "#808000"},
    {"HTMLGreenOliveDrab", "#6b8e23"},
    {"HTMLGreenPaleGreen", "#98fb98"},
    {"HTMLGreenSeaGreen", "#2e8b57"},
    {"HTMLGreenSpringGreen", "#00ff7f"},
    {"HTMLGreenYellowGreen", "#9acd32"},
    {"HTMLOrangeCoral", "#ff7f50"},
    {"HTMLOrangeDarkOrange", "#ff8c00"},
    {"HTMLOrangeOrange", "#ffa500"},
    {"HTMLOrangeOrangeRed", "#ff4500"},
    {"HTMLOrangeTomato", "#ff6347"},
    {"HTMLPinkDeepPink", "#ff1493"},
    {"HTMLPinkHotPink", "#ff69b4"},
    {"HTMLPinkLightPink", "#ffb6c1"},
    {"HTMLPinkMediumVioletRed", "#c71585"},
    {"HTMLPinkPaleVioletRed", "#db7093"},
    {"HTMLPinkPink", "#ffc0cb"},
    {"HTMLPurpleBlueViolet", "#8a2be2"},
    {"HTMLPurpleDarkMagenta", "#8b008b"},
    {"HTMLPurpleDarkOrchid", "#9932cc"},
    {"HTMLPurpleDarkSlateBlue", "#483d8b"},
    {"HTMLPurpleDarkViolet", "#9400d3"},
    {"HTMLPurpleFuchsia", "#ff00ff"},
    {"HTMLPurpleIndigo", "#4b0082"},
    {"HTMLPurpleLavender", "#e6e6fa"},
    {"HTMLPurpleMagenta", "#ff00ff"},
    {"HTMLPurpleMediumOrchid", "#ba55d3"},
    {"HTMLPurpleMediumPurple", "#9370db"},
    {"HTMLPurpleMediumSlateBlue", "#7b68ee"},
    {"HTMLPurpleOrchid", "#da70d6"},
    {"HTMLPurplePlum", "#dda0dd"},
    {"HTMLPurplePurple", "#800080"},
    {"HTMLPurpleRebeccaPurple", "#663399"},
    {"HTMLPurpleSlateBlue", "#6a5acd"},
    {"HTMLPurpleThistle", "#d8bfd8"},
    {"HTMLPurpleViolet", "#ee82ee"},
    {"HTMLRedCrimson", "#dc143c"},
    {"HTMLRedDarkRed", "#8b0000"},
    {"HTMLRedDarkSalmon", "#e9967a"},
    {"HTMLRedFireBrick", "#b22222"},
    {"HTMLRedIndianRed", "#cd5c5c"},
    {"HTMLRedLightCoral", "#f08080"},
    {"HTMLRedLightSalmon", "#ffa07a"},
    {"HTMLRedRed", "#ff0000"},
    {"HTMLRedSalmon", "#fa8072"},
    {"HTMLWhiteAliceBlue", "#f0f8ff"},
    {"HTMLWhiteAntiqueWhite", "#faebd7"},
    {"HTMLWhiteAzure", "#f0ffff"},
    {"HTMLWhiteBeige", "#f5f5dc"},
    {"HTMLWhiteFloralWhite", "#fffaf0"},
    {"HTMLWhiteGhostWhite", "#f8f8ff"},
    {"HTMLWhiteHoneydew", "#f0fff0"},
    {"HTMLWhiteIvory", "#fffff0"},
    {"HTMLWhiteLavenderBlush", "#fff0f5"},
    {"HTMLWhiteLinen", "#faf0e6"},
    {"HTMLWhiteMintCream", "#f5fffa"},
    {"HTMLWhiteMistyRose", "#ffe4e1"},
    {"HTMLWhiteOldLace", "#fdf5e6"},
    {"HTMLWhiteSeashell", "#fff5ee"},
    {"HTMLWhiteSnow", "#fffafa"},
    {"HTMLWhiteWhite", "#ffffff"},
    {"HTMLWhiteWhiteSmoke", "#f5f5f5"},
    {"HTMLYellowDarkKhaki", "#bdb76b"},
    {"HTMLYellowGold", "#ffd700"},
    {"HTMLYellowKhaki", "#f0e68c"},
    {"HTMLYellowLemonChiffon", "#fffacd"},
    {"HTMLYellowLightGoldenrodYellow", "#fafad2"},
    {"HTMLYellowLightYellow", "#ffffe0"},
    {"HTMLYellowMoccasin", "#ffe4b5"},
    {"HTMLYellowPaleGoldenrod", "#eee8aa"},
    {"HTMLYellowPapayaWhip", "#ffefd5"},
    {"HTMLYellowPeachPuff", "#ffdab9"},
    {"HTMLYellowYellow", "#ffff00"},
};

// Outline widths in element units for the style's line weights. "thin" is the editor's
// one-pixel cosmetic pen: one screen pixel at any zoom, hence a non-scaling stroke.
constexpr double WEIGHT_THIN = 1;
constexpr double WEIGHT_NORMAL = 1;
constexpr double WEIGHT_HIGHT = 2;
constexpr double WEIGHT_ELEVE = 3;

// Dash patterns in multiples of the outline width.
constexpr std::array<double, 2> DASHED = {4, 2};
constexpr std::array<double, 2> DOTTED = {1, 2};
constexpr std::array<double, 4> DASHDOTTED = {4, 2, 1, 2};

constexpr double DEFAULT_END_LENGTH = 1.5;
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
constexpr double FRAME_DASH = 4, FRAME_GAP = 3;
constexpr double MAX_FONT_SIZE = 1e5;
// Screen pixels per unit of the picture's default size, which is capped for large elements.
constexpr double ZOOM = 4;
constexpr double MAX_PIXELS = 2000;
// Coordinates of the view are kept within this magnitude, so its width and height stay
// finite whatever the document holds.
constexpr double VIEW_LIMIT = 0x1p1022;

std::optional<std::string_view> colour_hex(std::string_view name) {
    for (const NamedColour& c : COLOURS)
        if (c.name == name) return c.hex;
    return std::nullopt;
}

bool finite(const Box& b) {
    return b.empty() || (std::isfinite(b.min_x) && std::isfinite(b.min_y) &&
                         std::isfinite(b.max_x) && std::isfinite(b.max_y));
}

// One SVG element or a few being written for one primitive; dropped whole when any of its
// numbers turns out not finite.
struct Shape {
    std::string text;
    Box box;
    bool finite = true;
};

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

void put_points(Shape& s, const std::vector<Point>& points) {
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

enum class Hatch : std::uint8_t { None, Hor, Ver, BDiag, FDiag };

struct Style {
    std::string_view colour = "#000000"; // "none" for no outline colour
    double width = WEIGHT_NORMAL;        // 0: no outline
    bool cosmetic = false;
    std::span<const double> dashes;
    std::string_view fill = "none"; // a hex colour, or "none"
    Hatch hatch = Hatch::None;      // drawn in the outline colour
};

// The style text, each part optional; unknown values fall back to the defaults, as the
// editor replaces them.
Style parse_style(std::string_view text) {
    Style st;
    while (!text.empty()) {
        size_t semicolon = text.find(';');
        std::string_view part = text.substr(0, semicolon);
        text =
            semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        size_t colon = part.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view key = part.substr(0, colon);
        std::string_view value = part.substr(colon + 1);
        if (key == "line-style") {
            st.dashes = value == "dashed"       ? std::span<const double>(DASHED)
                        : value == "dotted"     ? std::span<const double>(DOTTED)
                        : value == "dashdotted" ? std::span<const double>(DASHDOTTED)
                                                : std::span<const double>();
        } else if (key == "line-weight") {
            st.cosmetic = value == "thin";
            st.width = value == "none"    ? 0
                       : value == "thin"  ? WEIGHT_THIN
                       : value == "hight" ? WEIGHT_HIGHT
                       : value == "eleve" ? WEIGHT_ELEVE
                                          : WEIGHT_NORMAL;
        } else if (key == "filling") {
            st.hatch = value == "hor"     ? Hatch::Hor
                       : value == "ver"   ? Hatch::Ver
                       : value == "bdiag" ? Hatch::BDiag
                       : value == "fdiag" ? Hatch::FDiag
                                          : Hatch::None;
            st.fill = colour_hex(value).value_or("none");
        } else if (key == "color") {
            st.colour = value == "none" ? "none" : colour_hex(value).value_or("#000000");
        }
    }
    return st;
}

struct Turn {
    double cos, sin;
};

// Exact at the quarter turns, where the radian form leaves residues such as 6e-17 that
// would spoil the picture's numbers.
Turn turn_of(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    if (d == 0) return {1, 0};
    if (d == 90) return {0, 1};
    if (d == 180) return {-1, 0};
    if (d == 270) return {0, -1};
    double t = d * std::numbers::pi / 180;
    return {std::cos(t), std::sin(t)};
}

struct Context {
    std::string body;
    Box box;
    // Dashes are drawn this many times their length, so that they keep their size on screen
    // in a picture shrunk to fit; `dashed` tells whether any was drawn.
    double dash_scale = 1;
    bool dashed = false;
    std::vector<std::pair<Hatch, std::string_view>> hatches; // pattern and colour, as used
    std::string error;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }
    void add(const Shape& s) {
        if (!s.finite || !finite(s.box)) return;
        body += s.text;
        include_box(box, s.box);
    }
};

constexpr std::string_view HATCH_NAMES[] = {"", "hor", "ver", "bdiag", "fdiag"};

std::string hatch_id(Hatch hatch, std::string_view colour) {
    return "hatch-" + std::string(HATCH_NAMES[static_cast<size_t>(hatch)]) + "-" +
           std::string(colour.substr(1));
}

void put_stroke(Context& c, Shape& s, const Style& st) {
    if (st.width == 0 || st.colour == "none") {
        s.text += " stroke=\"none\"";
        return;
    }
    put_attribute(s, "stroke", st.colour);
    put_attribute(s, "stroke-width", st.width);
    if (st.cosmetic) s.text += " vector-effect=\"non-scaling-stroke\"";
    if (!st.dashes.empty()) {
        s.text += " stroke-dasharray=\"";
        for (size_t i = 0; i < st.dashes.size(); ++i) {
            if (i > 0) s.text += ' ';
            put_number(s, st.dashes[i] * st.width * c.dash_scale);
        }
        c.dashed = true;
        s.text += '"';
    }
}

void put_fill(Context& c, Shape& s, const Style& st) {
    // A hatch needs a colour to draw in; without an outline colour it draws nothing.
    if (st.hatch != Hatch::None && st.colour != "none") {
        auto used = std::make_pair(st.hatch, st.colour);
        if (std::find(c.hatches.begin(), c.hatches.end(), used) == c.hatches.end())
            c.hatches.push_back(used);
        put_attribute(s, "fill", "url(#" + hatch_id(st.hatch, st.colour) + ")");
        return;
    }
    put_attribute(s, "fill", st.fill);
}

std::optional<double> parse_number(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (end != text.data() + text.size() || text.empty()) return std::nullopt;
    // Beyond the range of a double: as unusable as an infinity.
    if (ec == std::errc::result_out_of_range) return NAN;
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// A value for a one-line message: cut short on a character boundary, control bytes as
// escapes.
std::string shown(std::string_view value) {
    constexpr size_t MAX = 40;
    size_t cut = std::min(value.size(), MAX);
    while (cut < value.size() && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    std::string out = "\"";
    for (char ch : value.substr(0, cut)) {
        if (static_cast<unsigned char>(ch) < 0x20) {
            constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[(ch >> 4) & 0xF];
            out += HEX[ch & 0xF];
        } else {
            out += ch;
        }
    }
    return out + (cut < value.size() ? "...\"" : "\"");
}

bool read_number(Context& c, const XmlElement& e, std::string_view name, double& out,
                 std::optional<double> fallback = std::nullopt) {
    const std::string* v = find_attribute(e, name);
    if (v == nullptr) {
        if (fallback) {
            out = *fallback;
            return true;
        }
        return c.fail("<" + e.name + "> has no " + std::string(name));
    }
    std::optional<double> n = parse_number(*v);
    if (!n)
        return c.fail("<" + e.name + "> " + std::string(name) + " is not a number: " + shown(*v));
    out = *n;
    return true;
}

std::string_view text_attribute(const XmlElement& e, std::string_view name,
                                std::string_view fallback = "") {
    const std::string* v = find_attribute(e, name);
    return v != nullptr ? std::string_view(*v) : fallback;
}

Style style_of(const XmlElement& e) {
    return parse_style(text_attribute(e, "style"));
}

// The mark at end P of a line coming from Q, `length` long, in the line's colour.
void draw_end(Context& c, std::string_view kind, Point p, Point q, double length, const Style& st) {
    double dx = p.x - q.x, dy = p.y - q.y;
    double norm = std::hypot(dx, dy);
    // Without a direction or a size there is no mark to draw.
    if (!(norm > 0) || !std::isfinite(norm) || !(length > 0)) return;
    dx /= norm;
    dy /= norm;
    double nx = -dy, ny = dx;
    double h = length / 2;
    Point back = {p.x - length * dx, p.y - length * dy};
    Point mid = {p.x - h * dx, p.y - h * dy};
    std::string_view solid = st.colour;
    Shape s;
    if (kind == "simple") {
        s.text += "<polyline class=\"line-end\"";
        put_points(s, {{back.x + h * nx, back.y + h * ny}, p, {back.x - h * nx, back.y - h * ny}});
        s.text += " fill=\"none\"";
    } else if (kind == "triangle") {
        s.text += "<polygon class=\"line-end\"";
        put_points(s, {p, {back.x + h * nx, back.y + h * ny}, {back.x - h * nx, back.y - h * ny}});
        put_attribute(s, "fill", solid);
    } else if (kind == "diamond") {
        s.text += "<polygon class=\"line-end\"";
        put_points(s,
                   {p, {mid.x + h * nx, mid.y + h * ny}, back, {mid.x - h * nx, mid.y - h * ny}});
        put_attribute(s, "fill", solid);
    } else if (kind == "circle") {
        s.text += "<circle class=\"line-end\"";
        put_attribute(s, "cx", mid.x);
        put_attribute(s, "cy", mid.y);
        put_attribute(s, "r", h);
        put_attribute(s, "fill", solid);
        include_point(s.box, mid.x - h, mid.y - h);
        include_point(s.box, mid.x + h, mid.y + h);
    } else {
        return;
    }
    put_stroke(c, s, st);
    s.text += " />\n";
    c.add(s);
}

bool draw_line(Context& c, const XmlElement& e) {
    Point a{}, b{};
    double length1 = 0, length2 = 0;
    if (!read_number(c, e, "x1", a.x) || !read_number(c, e, "y1", a.y) ||
        !read_number(c, e, "x2", b.x) || !read_number(c, e, "y2", b.y) ||
        !read_number(c, e, "length1", length1, DEFAULT_END_LENGTH) ||
        !read_number(c, e, "length2", length2, DEFAULT_END_LENGTH))
        return false;
    Style st = style_of(e);
    Shape s;
    s.text += "<line class=\"line\"";
    put_attribute(s, "x1", a.x);
    put_attribute(s, "y1", a.y);
    put_attribute(s, "x2", b.x);
    put_attribute(s, "y2", b.y);
    put_stroke(c, s, st);
    s.text += " />\n";
    include_point(s.box, a.x, a.y);
    include_point(s.box, b.x, b.y);
    if (!s.finite) return true;
    c.add(s);
    draw_end(c, text_attribute(e, "end1", "none"), a, b, length1, st);
    draw_end(c, text_attribute(e, "end2", "none"), b, a, length2, st);
    return true;
}

// Ends a filled shape drawn in the box between two corners and keeps it.
void add_filled(Context& c, Shape& s, const Style& st, double x1, double y1, double x2, double y2) {
    put_fill(c, s, st);
    put_stroke(c, s, st);
    s.text += " />\n";
    include_point(s.box, x1, y1);
    include_point(s.box, x2, y2);
    c.add(s);
}

// x, y, width, height: the box, whose sides may be given negative.
bool draw_ellipse(Context& c, const XmlElement& e) {
    double x = 0, y = 0, w = 0, h = 0;
    if (!read_number(c, e, "x", x) || !read_number(c, e, "y", y) ||
        !read_number(c, e, "width", w) || !read_number(c, e, "height", h))
        return false;
    Style st = style_of(e);
    Shape s;
    s.text += "<ellipse class=\"ellipse\"";
    put_attribute(s, "cx", x + w / 2);
    put_attribute(s, "cy", y + h / 2);
    put_attribute(s, "rx", std::fabs(w) / 2);
    put_attribute(s, "ry", std::fabs(h) / 2);
    add_filled(c, s, st, x, y, x + w, y + h);
    return true;
}

bool draw_circle(Context& c, const XmlElement& e) {
    double x = 0, y = 0, d = 0;
    if (!read_number(c, e, "x", x) || !read_number(c, e, "y", y) ||
        !read_number(c, e, "diameter", d))
        return false;
    Style st = style_of(e);
    Shape s;
    s.text += "<circle class=\"circle\"";
    put_attribute(s, "cx", x + d / 2);
    put_attribute(s, "cy", y + d / 2);
    put_attribute(s, "r", std::fabs(d) / 2);
    add_filled(c, s, st, x, y, x + d, y + d);
    return true;
}

bool draw_rect(Context& c, const XmlElement& e) {
    double x = 0, y = 0, w = 0, h = 0, rx = 0, ry = 0;
    if (!read_number(c, e, "x", x) || !read_number(c, e, "y", y) ||
        !read_number(c, e, "width", w) || !read_number(c, e, "height", h) ||
        !read_number(c, e, "rx", rx, 0.0) || !read_number(c, e, "ry", ry, 0.0))
        return false;
    Style st = style_of(e);
    Shape s;
    s.text += "<rect class=\"rect\"";
    put_attribute(s, "x", std::min(x, x + w));
    put_attribute(s, "y", std::min(y, y + h));
    put_attribute(s, "width", std::fabs(w));
    put_attribute(s, "height", std::fabs(h));
    if (rx > 0) put_attribute(s, "rx", rx);
    if (ry > 0) put_attribute(s, "ry", ry);
    add_filled(c, s, st, x, y, x + w, y + h);
    return true;
}

// The arc's angles are degrees, 0 at 3 o'clock and counter-clockwise on screen; on the
// picture, whose y points down, the point at angle t is (cx + rx cos t, cy - ry sin t).
bool draw_arc(Context& c, const XmlElement& e) {
    double x = 0, y = 0, w = 0, h = 0, start = 0, angle = 0;
    if (!read_number(c, e, "x", x) || !read_number(c, e, "y", y) ||
        !read_number(c, e, "width", w) || !read_number(c, e, "height", h) ||
        !read_number(c, e, "start", start) || !read_number(c, e, "angle", angle))
        return false;
    if (angle == 0) return true; // draws nothing
    double rx = w / 2, ry = h / 2;
    double cx = x + rx, cy = y + ry;
    start = std::fmod(start, 360.0);
    auto at = [&](double degrees) {
        Turn turn = turn_of(degrees);
        return Point{cx + rx * turn.cos, cy - ry * turn.sin};
    };
    Style st = style_of(e);
    Shape s;
    s.text += "<path class=\"arc\" d=\"";
    auto arc_to = [&](Point p, bool large, bool sweep) {
        s.text += " A";
        put_number(s, std::fabs(rx));
        s.text += ' ';
        put_number(s, std::fabs(ry));
        s.text += large ? " 0 1 " : " 0 0 ";
        s.text += sweep ? "1 " : "0 ";
        put_number(s, p.x);
        s.text += ' ';
        put_number(s, p.y);
    };
    auto move_to = [&](Point p) {
        s.text += 'M';
        put_number(s, p.x);
        s.text += ' ';
        put_number(s, p.y);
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
                Point p = at(k);
                include_point(s.box, p.x, p.y);
            }
        }
    }
    s.text += '"';
    // The editor strokes an arc and never fills it.
    s.text += " fill=\"none\"";
    put_stroke(c, s, st);
    s.text += " />\n";
    c.add(s);
    return true;
}

// Points x1 y1, x2 y2, ... up to the first number missing either coordinate.
bool polygon_points(Context& c, const XmlElement& e, std::vector<Point>& points) {
    size_t limit = e.attributes.size();
    std::vector<Point> found(limit);
    std::vector<std::uint8_t> have(limit, 0);
    for (const XmlAttribute& a : e.attributes) {
        if (a.name.size() < 2 || (a.name[0] != 'x' && a.name[0] != 'y') || a.name[1] == '0')
            continue;
        size_t index = 0;
        auto [end, ec] = std::from_chars(a.name.data() + 1, a.name.data() + a.name.size(), index);
        if (ec != std::errc() || end != a.name.data() + a.name.size()) continue;
        if (index > limit) continue; // past any run of consecutive points
        std::optional<double> v = parse_number(a.value);
        if (!v) return c.fail("<" + e.name + "> " + a.name + " is not a number: " + shown(a.value));
        bool is_x = a.name[0] == 'x';
        (is_x ? found[index - 1].x : found[index - 1].y) = *v;
        have[index - 1] |= is_x ? 1 : 2;
    }
    for (size_t i = 0; i < limit && have[i] == 3; ++i) points.push_back(found[i]);
    return true;
}

bool draw_polygon(Context& c, const XmlElement& e) {
    std::vector<Point> points;
    if (!polygon_points(c, e, points)) return false;
    if (points.size() < 2) return true; // nothing the editor keeps
    bool closed = text_attribute(e, "closed", "true") != "false";
    Style st = style_of(e);
    Shape s;
    s.text += closed ? "<polygon class=\"polygon\"" : "<polyline class=\"polygon\"";
    put_points(s, points);
    // An open polygon is a polyline, which the editor does not fill.
    if (closed)
        put_fill(c, s, st);
    else
        s.text += " fill=\"none\"";
    put_stroke(c, s, st);
    s.text += " />\n";
    c.add(s);
    return true;
}

struct Font {
    std::string family;                       // for the font-family attribute, fallback included
    double size = DEFAULT_POINT_SIZE * 4 / 3; // a point is 4/3 units at the editor's 100 %
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// "Family,size,-1,5,weight,italic,underline,strikeout,fixedpitch,0,style".
Font parse_font(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        size_t comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text = text.substr(comma + 1);
    }
    auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
    Font f;
    std::string_view family = field(0);
    // A name that would need CSS escapes is left to the fallback.
    bool plain = !family.empty() && family.find_first_of("'\"\\;") == std::string_view::npos &&
                 std::none_of(family.begin(), family.end(),
                              [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    f.family = plain ? "'" + std::string(family) + "', sans-serif" : "sans-serif";
    if (std::optional<double> size = parse_number(field(1));
        size && *size > 0 && std::isfinite(*size))
        f.size = *size * 4 / 3; // points to units, exact where it can be
    if (std::optional<double> w = parse_number(field(4)); w && *w >= 0 && *w <= 99) {
        // The format's weights (0 thin, 50 normal, 75 bold) to CSS's hundreds.
        constexpr std::pair<double, int> STEPS[] = {{12, 200}, {25, 300}, {50, 400}, {57, 500},
                                                    {63, 600}, {75, 700}, {81, 800}, {87, 900}};
        f.weight = 100;
        for (auto [from, css] : STEPS)
            if (*w >= from) f.weight = css;
    }
    f.italic = field(5) == "1";
    f.underline = field(6) == "1";
    f.strikeout = field(7) == "1";
    return f;
}

bool is_hex_colour(std::string_view v) {
    return v.size() == 7 && v[0] == '#' && std::all_of(v.begin() + 1, v.end(), [](char ch) {
               return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') ||
                      (ch >= 'A' && ch <= 'F');
           });
}

size_t character_count(std::string_view line) {
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// x, y: the left end of the first line's baseline; rotation in degrees, clockwise on screen,
// as SVG's rotate turns on a y-down picture.
bool draw_text(Context& c, const XmlElement& e) {
    double x = 0, y = 0, rotation = 0;
    if (!read_number(c, e, "x", x) || !read_number(c, e, "y", y) ||
        !read_number(c, e, "rotation", rotation, 0.0))
        return false;
    std::string_view value = text_attribute(e, "text");
    if (value.empty()) return true; // draws nothing
    std::vector<std::string_view> lines;
    while (true) {
        size_t feed = value.find('\n');
        std::string_view line = value.substr(0, feed);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (feed == std::string_view::npos) break;
        value = value.substr(feed + 1);
    }
    Font f = parse_font(text_attribute(e, "font"));
    std::string_view colour = text_attribute(e, "color");
    // Only "#rrggbb" draws in its colour; anything else draws black.
    std::string fill = is_hex_colour(colour) ? std::string(colour) : "#000000";
    std::transform(fill.begin(), fill.end(), fill.begin(), [](char ch) {
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
    });
    // fmod is exact: a huge rotation keeps its place within the turn.
    rotation = std::fmod(rotation, 360.0);
    double spacing = f.size * LINE_SPACING;
    // Renderers hold a font's size in fixed point, up to about two million: a larger text is
    // set a power of ten smaller and scaled back up.
    double shrink = f.size > MAX_FONT_SIZE ? std::pow(10.0, std::floor(std::log10(f.size)) - 2) : 1;

    Shape s;
    s.text += "<text class=\"text\"";
    put_attribute(s, "x", x / shrink);
    put_attribute(s, "y", y / shrink);
    put_attribute(s, "font-family", f.family);
    put_attribute(s, "font-size", f.size / shrink);
    if (f.weight != 400) put_attribute(s, "font-weight", static_cast<double>(f.weight));
    if (f.italic) s.text += " font-style=\"italic\"";
    if (f.underline || f.strikeout) {
        put_attribute(s, "text-decoration",
                      f.underline && f.strikeout ? "underline line-through"
                      : f.underline              ? "underline"
                                                 : "line-through");
    }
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
    double width = static_cast<double>(widest) * ADVANCE * f.size;
    double top = -ASCENT * f.size;
    double bottom = DESCENT * f.size + static_cast<double>(lines.size() - 1) * spacing;
    Turn turn = turn_of(rotation);
    double cos_t = turn.cos, sin_t = turn.sin;
    for (Point corner : {Point{0, top}, Point{width, top}, Point{0, bottom}, Point{width, bottom}})
        include_point(s.box, x + corner.x * cos_t - corner.y * sin_t,
                      y + corner.x * sin_t + corner.y * cos_t);
    c.add(s);
    return true;
}

// The connection point as a ring, and a stub towards the side the wire leaves from.
bool draw_terminal(Context& c, const XmlElement& e) {
    double x = 0, y = 0;
    if (!read_number(c, e, "x", x) || !read_number(c, e, "y", y)) return false;
    std::string_view side = text_attribute(e, "orientation");
    Shape s;
    s.text += "<circle class=\"terminal\"";
    put_attribute(s, "cx", x);
    put_attribute(s, "cy", y);
    put_attribute(s, "r", TERMINAL_RADIUS);
    put_attribute(s, "fill", "none");
    put_attribute(s, "stroke", TERMINAL_COLOUR);
    s.text += " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" />\n";
    include_point(s.box, x - TERMINAL_RADIUS, y - TERMINAL_RADIUS);
    include_point(s.box, x + TERMINAL_RADIUS, y + TERMINAL_RADIUS);
    double dx = side == "e" ? 1 : side == "w" ? -1 : 0;
    double dy = side == "s" ? 1 : side == "n" ? -1 : 0;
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
    c.add(s);
    return true;
}

bool draw_primitive(Context& c, const XmlElement& e) {
    if (e.name == "line") return draw_line(c, e);
    if (e.name == "ellipse") return draw_ellipse(c, e);
    if (e.name == "circle") return draw_circle(c, e);
    if (e.name == "rect") return draw_rect(c, e);
    if (e.name == "arc") return draw_arc(c, e);
    if (e.name == "polygon") return draw_polygon(c, e);
    if (e.name == "text") return draw_text(c, e);
    if (e.name == "terminal") return draw_terminal(c, e);
    return true;
}

std::string hatch_pattern(Hatch hatch, std::string_view colour) {
    // The lines of one tile; the diagonals run past the corners so that tiles join.
    std::string_view path = hatch == Hatch::Hor     ? "M0 2H4"
                            : hatch == Hatch::Ver   ? "M2 0V4"
                            : hatch == Hatch::BDiag ? "M-1 1L1 -1M0 4L4 0M3 5L5 3"
                                                    : "M-1 3L1 5M0 0L4 4M3 -1L5 1";
    Shape s;
    s.text += "<pattern";
    put_attribute(s, "id", hatch_id(hatch, colour));
    s.text += " patternUnits=\"userSpaceOnUse\"";
    put_attribute(s, "width", HATCH_SPACING);
    put_attribute(s, "height", HATCH_SPACING);
    s.text += "><path";
    put_attribute(s, "d", path);
    put_attribute(s, "stroke", colour);
    put_attribute(s, "stroke-width", HATCH_WIDTH);
    s.text += " /></pattern>\n";
    return s.text;
}

} // namespace

SvgResult element_svg(std::string_view element_document) {
    XmlReadResult read = read_xml(element_document, ControlCharacters::Kept);
    if (auto* fault = std::get_if<XmlReadError>(&read))
        return SvgError{"the element document is not well-formed: " + describe(*fault)};
    const XmlElement& root = std::get<XmlElement>(read);
    if (root.name != "definition")
        return SvgError{"the element document's root is <" + root.name + ">, not <definition>"};

    Context c;
    double width = 0, height = 0, hotspot_x = 0, hotspot_y = 0;
    if (!read_number(c, root, "width", width) || !read_number(c, root, "height", height) ||
        !read_number(c, root, "hotspot_x", hotspot_x) ||
        !read_number(c, root, "hotspot_y", hotspot_y))
        return SvgError{c.error};

    Box frame_box;
    include_point(frame_box, -hotspot_x, -hotspot_y);
    include_point(frame_box, width - hotspot_x, height - hotspot_y);
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(hotspot_x) ||
        !std::isfinite(hotspot_y) || !finite(frame_box))
        return SvgError{"the element's frame is not finite"};

    std::string_view title;
    for (const XmlElement& part : root.children)
        if (part.name == "names" && title.empty()) {
            for (const XmlElement& name : part.children)
                if (name.name == "name" && !name.text.empty()) {
                    title = name.text;
                    break;
                }
        }
    // The primitives and the hotspot, drawn above the frame.
    auto draw_content = [&](Context& into) {
        include_box(into.box, frame_box);
        for (const XmlElement& part : root.children) {
            if (part.name != "description") continue;
            for (const XmlElement& primitive : part.children)
                if (!draw_primitive(into, primitive)) return false;
        }
        Shape hotspot;
        hotspot.text += "<path class=\"hotspot\" d=\"M";
        put_number(hotspot, -HOTSPOT_ARM);
        hotspot.text += " 0H";
        put_number(hotspot, HOTSPOT_ARM);
        hotspot.text += "M0 ";
        put_number(hotspot, -HOTSPOT_ARM);
        hotspot.text += 'V';
        put_number(hotspot, HOTSPOT_ARM);
        hotspot.text += '"';
        put_attribute(hotspot, "stroke", HOTSPOT_COLOUR);
        hotspot.text += " stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" />\n";
        include_point(hotspot.box, -HOTSPOT_ARM, -HOTSPOT_ARM);
        include_point(hotspot.box, HOTSPOT_ARM, HOTSPOT_ARM);
        into.add(hotspot);
        return true;
    };
    if (!draw_content(c)) return SvgError{c.error};

    Box view = c.box;
    view.min_x = std::max(view.min_x - VIEW_MARGIN, -VIEW_LIMIT);
    view.min_y = std::max(view.min_y - VIEW_MARGIN, -VIEW_LIMIT);
    view.max_x = std::min(view.max_x + VIEW_MARGIN, VIEW_LIMIT);
    view.max_y = std::min(view.max_y + VIEW_MARGIN, VIEW_LIMIT);
    double view_w = view.max_x - view.min_x, view_h = view.max_y - view.min_y;
    double zoom = std::min(ZOOM, MAX_PIXELS / std::max(view_w, view_h));
    // A picture shrunk to fit draws its dashes as long on screen as one at full size: in the
    // element's units they would be too many for a renderer to draw.
    double dash_scale = ZOOM / zoom;
    if (dash_scale > 1 && c.dashed) {
        Context scaled;
        scaled.dash_scale = dash_scale;
        draw_content(scaled);
        c = std::move(scaled);
    }

    Shape frame;
    frame.text += "<rect class=\"frame\"";
    put_attribute(frame, "x", std::min(-hotspot_x, width - hotspot_x));
    put_attribute(frame, "y", std::min(-hotspot_y, height - hotspot_y));
    put_attribute(frame, "width", std::fabs(width));
    put_attribute(frame, "height", std::fabs(height));
    put_attribute(frame, "fill", "none");
    put_attribute(frame, "stroke", FRAME_COLOUR);
    frame.text += " stroke-width=\"1\" stroke-dasharray=\"";
    put_number(frame, FRAME_DASH * std::max(dash_scale, 1.0));
    frame.text += ' ';
    put_number(frame, FRAME_GAP * std::max(dash_scale, 1.0));
    frame.text += "\" vector-effect=\"non-scaling-stroke\" />\n";

    Shape head;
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
    if (!title.empty()) {
        head.text += "<title>";
        append_escaped(head.text, title);
        head.text += "</title>\n";
    }
    if (!c.hatches.empty()) {
        head.text += "<defs>\n";
        for (auto [hatch, colour] : c.hatches) head.text += hatch_pattern(hatch, colour);
        head.text += "</defs>\n";
    }
    head.text += "<rect class=\"background\"";
    put_attribute(head, "x", view.min_x);
    put_attribute(head, "y", view.min_y);
    put_attribute(head, "width", view_w);
    put_attribute(head, "height", view_h);
    head.text += " fill=\"#ffffff\" />\n";

    std::string svg = std::move(head.text);
    svg += frame.text;
    svg += c.body;
    svg += "</svg>\n";
    return svg;
}

} // namespace qm
