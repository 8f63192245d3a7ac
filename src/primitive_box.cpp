#include "primitive_box.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "entity_writer/geometry.h"
#include "entity_writer/text_face.h"
#include "entity_writer/text_metrics.h"

namespace qm {

namespace {

// The element font's depth below the baseline and its distance from one baseline to the next,
// in ems (434 and 2355 of 2048 font units).
constexpr double DESCENT_EM = 434.0 / 2048.0;
constexpr double LINE_SPACING_EM = 2355.0 / 2048.0;
// At 100 % the editor draws a point as 4/3 of an element unit.
constexpr double UNITS_PER_POINT = 4.0 / 3.0;

// The point of the arc's ellipse at the angle, in the element's convention: 0 at 3 o'clock,
// counter-clockwise on screen, so up (y falls) as the angle grows.
void include_arc_point(Box& box, const Primitive& p, double degrees) {
    Affine2 turn = rotation_degrees(degrees);
    double rx = p.width / 2, ry = p.height / 2;
    include_point(box, p.x + rx + rx * turn.a, p.y + ry - ry * turn.b);
}

void include_arc(Box& box, const Primitive& p) {
    if (p.angle == 0) return; // the editor draws nothing
    if (std::fabs(p.angle) >= 360) {
        include_point(box, p.x, p.y);
        include_point(box, p.x + p.width, p.y + p.height);
        return;
    }
    double from = p.angle > 0 ? p.start : p.start + p.angle;
    double sweep = std::fabs(p.angle);
    include_arc_point(box, p, p.start);
    include_arc_point(box, p, p.start + p.angle);
    // The ellipse's extremes at the quarter turns the sweep passes.
    for (int quarter = 0; quarter < 4; ++quarter) {
        double ahead = std::fmod(quarter * 90.0 - from, 360.0);
        if (ahead < 0) ahead += 360;
        if (ahead <= sweep) include_arc_point(box, p, quarter * 90.0);
    }
}

void include_text(Box& box, const Primitive& p) {
    double em = p.font_size * UNITS_PER_POINT;
    double cap = em * CAP_HEIGHT_EM;
    double descent = em * DESCENT_EM;
    double line_spacing = em * LINE_SPACING_EM;
    double widest = 0;
    size_t lines = 1 + static_cast<size_t>(std::count(p.text.begin(), p.text.end(), '\n'));
    if (p.known_face) {
        // A face whose advances and heights are known: the box the editor draws it in.
        const TextFace face =
            choose_face(p.font_family, {}, {p.font_weight >= FONT_WEIGHT_BOLD, p.italic});
        const FaceHeights heights = face_heights(face);
        cap = em * heights.cap_height;
        descent = -em * heights.line_descender;
        line_spacing = em * (heights.line_ascender - heights.line_descender + heights.line_gap);
        widest = text_advance(face, p.text) * em;
    } else {
        std::string_view rest = p.text;
        for (;;) {
            size_t feed = rest.find('\n');
            widest = std::max(widest, estimated_text_width(rest.substr(0, feed), cap));
            if (feed == std::string_view::npos) break;
            rest.remove_prefix(feed + 1);
        }
    }
    // Along the baseline u, and v down the screen; the rotation turns clockwise on screen,
    // which in y-down coordinates is the usual counter-clockwise matrix.
    double top = -cap;
    double bottom = descent + static_cast<double>(lines - 1) * line_spacing;
    Affine2 turn = rotation_degrees(p.rotation);
    for (double u : {0.0, widest})
        for (double v : {top, bottom})
            include_point(box, p.x + u * turn.a - v * turn.b, p.y + u * turn.b + v * turn.a);
}

} // namespace

void include_point(Box& box, double x, double y) {
    box.min_x = std::min(box.min_x, x);
    box.min_y = std::min(box.min_y, y);
    box.max_x = std::max(box.max_x, x);
    box.max_y = std::max(box.max_y, y);
}

void include_box(Box& box, const Box& other) {
    if (other.empty()) return;
    include_point(box, other.min_x, other.min_y);
    include_point(box, other.max_x, other.max_y);
}

Box primitive_box(const Primitive& p, const PrimitiveList& list) {
    Box box;
    switch (p.kind) {
    case PrimitiveKind::Line:
        include_point(box, p.x, p.y);
        include_point(box, p.x2, p.y2);
        break;
    case PrimitiveKind::Arc:
        include_arc(box, p);
        break;
    case PrimitiveKind::Ellipse:
        include_point(box, p.x, p.y);
        include_point(box, p.x + p.width, p.y + p.height);
        break;
    case PrimitiveKind::Polygon:
        for (const dxf::Point2& point : points_of(list, p)) include_point(box, point.x, point.y);
        break;
    case PrimitiveKind::Text:
        include_text(box, p);
        break;
    case PrimitiveKind::Terminal:
        include_point(box, p.x, p.y);
        break;
    }
    return box;
}

char nearest_side(const Box& box, double x, double y) {
    if (box.empty()) return 'n';
    double north = std::fabs(y - box.min_y), south = std::fabs(box.max_y - y);
    double west = std::fabs(x - box.min_x), east = std::fabs(box.max_x - x);
    char vertical = south < north ? 's' : 'n';
    char horizontal = west < east ? 'w' : 'e';
    double vertical_distance = std::min(north, south);
    double horizontal_distance = std::min(west, east);
    if (vertical_distance != horizontal_distance)
        return vertical_distance < horizontal_distance ? vertical : horizontal;
    return box.max_y - box.min_y > box.max_x - box.min_x ? vertical : horizontal;
}

} // namespace qm
