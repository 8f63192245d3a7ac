/*
 * Splits the point mode into a base figure and frame bits, then builds the geometry around the
 * origin and moves it to the location.
 */
#include "entity_writer/point_figure.h"

#include <cmath>

namespace qm {

namespace {

// The two frame bits combine freely with the figure: mode 98 is 64 + 32 + 2, a cross in both a
// circle and a square.
constexpr std::int32_t WITH_CIRCLE = 32;
constexpr std::int32_t WITH_SQUARE = 64;

} // namespace

double point_figure_size(double pdsize, double drawing_height, double viewport_height) {
    if (pdsize > 0 && std::isfinite(pdsize)) return pdsize;
    if (pdsize < 0 && std::isfinite(pdsize)) return -pdsize / 100 * viewport_height;
    return drawing_height * 0.05;
}

PointFigure point_figure(std::int32_t pdmode, double size, Vec2 location, double rotation) {
    std::int32_t figure = pdmode & ~(WITH_CIRCLE | WITH_SQUARE);
    std::int32_t frame = pdmode & (WITH_CIRCLE | WITH_SQUARE);
    // An unknown figure loses its frame too: 37 is 32 + 5 and becomes a plain dot.
    if (figure < 0 || figure > 4) {
        figure = 0;
        frame = 0;
    }
    const double h = size / 2;
    // The rotation is the inner map, so the figure turns about its own centre before it is moved.
    const Affine2 place = compose(translation(location), rotation_degrees(rotation));
    const auto at = [&](double x, double y) { return apply(place, {x, y}); };
    const auto segment = [&](double x1, double y1, double x2, double y2) {
        return Segment2{at(x1, y1), at(x2, y2)};
    };

    PointFigure f;
    f.centre = location;
    switch (figure) {
    case 0:
        f.dot = true;
        break;
    case 2:
        f.segments = {segment(-h, 0, h, 0), segment(0, -h, 0, h)};
        break;
    case 3:
        f.segments = {segment(-h, -h, h, h), segment(-h, h, h, -h)};
        break;
    case 4:
        f.segments = {segment(0, 0, 0, h)};
        break;
    default:
        break;
    }
    if (frame & WITH_CIRCLE) f.circle_radius = h;
    if (frame & WITH_SQUARE) f.square = {at(-h, -h), at(h, -h), at(h, h), at(-h, h)};
    return f;
}

} // namespace qm
