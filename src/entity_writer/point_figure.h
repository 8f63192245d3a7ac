#pragma once
// The little figure CAD draws for a POINT, chosen for the whole drawing by $PDMODE and sized
// by $PDSIZE.

#include <cstdint>
#include <vector>

#include "entity_writer/geometry.h"

namespace qm {

struct Segment2 {
    Vec2 from;
    Vec2 to;
};

// Everything around the point's location; an empty figure (mode 1) draws nothing.
struct PointFigure {
    Vec2 centre;                    // the point's location
    bool dot = false;               // a dot at the location itself
    std::vector<Segment2> segments; // the cross, the x or the tick
    double circle_radius = 0;       // > 0: a circle around the location
    std::vector<Vec2> square;       // four corners, counter-clockwise, or none
};

// The figure's size from $PDSIZE: positive as given, 0 for 5 % of the drawing's height,
// negative for that many percent of the viewport's height; a non-finite $PDSIZE counts as 0.
double point_figure_size(double pdsize, double drawing_height, double viewport_height);

// The figure for $PDMODE at the location: 0 dot, 1 nothing, 2 a cross (+), 3 an x, 4 a tick
// upwards, each of half `size` from the location (the x reaches the square's corners); +32
// adds a circle of radius size/2, +64 a square of side `size`. Any other mode is drawn as 0.
// The figure is turned counter-clockwise by `rotation` degrees about the location.
PointFigure point_figure(std::int32_t pdmode, double size, Vec2 location, double rotation = 0);

} // namespace qm
