#pragma once
// Curves of a drawing placed under an affine map: polyline bulges, circular and elliptic arcs,
// and the choice between an axis-aligned ellipse primitive and points on the true curve.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "entity_writer/geometry.h"

namespace qm {

// How far, in element units, a chord of a sampled curve may stray from the true curve.
inline constexpr double CURVE_TOLERANCE = 0.05;
// The largest angle, in degrees of the curve's parameter, between two neighbouring points.
inline constexpr double MAX_STEP_DEGREES = 15;
// The most chords one arc is cut into, whatever the tolerance asks: a huge radius or a huge
// bulge cannot make a curve endless. Above it the tolerance is no longer met.
inline constexpr std::size_t MAX_ARC_SEGMENTS = 10000;

// P(t) = centre + cos t · u + sin t · v, for t from `start` over `span` degrees (negative runs
// the other way). A circle of radius r has u = (r, 0), v = (0, r); an ellipse has its two
// semi-axes; an affine image of either has conjugate semi-axes.
struct EllipticArc {
    Vec2 centre;
    Vec2 u{1, 0};
    Vec2 v{0, 1};
    double start = 0;
    double span = 360;
};

// A whole turn or more of the parameter.
bool is_whole(const EllipticArc& arc);
EllipticArc transformed(const Affine2& m, const EllipticArc& arc);

// An ARC or CIRCLE: counter-clockwise from start to end (degrees), (end - start) mod 360, so
// an end a hair below the start is nearly the whole circle. Equal angles give the whole circle
// when `equal_is_whole`, else an empty arc; angles a non-zero number of whole turns apart
// (within rounding, 1e-9 degrees) give the whole circle; a non-finite angle gives a span that
// place_curve turns into Nothing.
EllipticArc circle_arc(Vec2 centre, double radius, double start_degrees = 0,
                       double end_degrees = 360, bool equal_is_whole = false);

// An ELLIPSE (all in world coordinates): the minor axis is ratio × (extrusion × major), so an
// extrusion of (0, 0, -1) runs the parameter clockwise. Parameters in radians; equal ones and
// ones a whole number of turns apart (within 1e-6 rad) give the whole ellipse, a non-finite
// one Nothing (as for an arc). A tilted extrusion projects the ellipse onto the XY plane.
EllipticArc ellipse_arc(Vec3 centre, Vec3 major, double ratio, double start_parameter,
                        double end_parameter, Vec3 extrusion = {0, 0, 1});

// The arc a polyline bulge stands for between two vertices.
struct BulgeArc {
    Vec2 centre;
    double radius = 0;
    double from_angle = 0; // degrees, of the first vertex seen from the centre
    double sweep = 0;      // degrees, signed: positive runs counter-clockwise to the second vertex
};

// Empty for a straight segment: bulge 0, a non-finite bulge, coincident vertices, or an arc
// too large for a double (a huge bulge's radius overflows).
std::optional<BulgeArc> bulge_arc(Vec2 p1, Vec2 p2, double bulge);
EllipticArc elliptic_arc(const BulgeArc& arc);

// The number of chords the arc is cut into so that, in the arc's own coordinates, no chord is
// further than `tolerance` from the curve and no step exceeds MAX_STEP_DEGREES; at least 1,
// at most MAX_ARC_SEGMENTS. A tolerance that is not positive takes the cap.
std::size_t arc_segment_count(const EllipticArc& arc, double tolerance);

// Appends the arc's points in the order of its parameter: both ends for a part, the start
// once for a whole curve (a closed polygon's points). An empty span appends nothing.
void append_arc_points(std::vector<Vec2>& out, const EllipticArc& arc, double tolerance);

struct BulgeVertex {
    Vec2 point;
    double bulge = 0; // of the segment to the next vertex
};

// The points of one polygon through the vertices under the map, each bulged segment replaced
// by points on its true arc within `tolerance` measured after the map. A closed polyline's
// closing segment takes the last vertex's bulge, and the first point is not repeated at the
// end; an open polyline ignores the last vertex's bulge. Vertices land exactly where the map
// puts them.
// False, with nothing appended, when they would be more than `max_points`.
bool append_polyline_points(std::vector<Vec2>& out, std::span<const BulgeVertex> vertices,
                            bool closed, const Affine2& m = IDENTITY,
                            double tolerance = CURVE_TOLERANCE, std::size_t max_points = SIZE_MAX);

// An ellipse whose axes lie along X and Y, in drawing coordinates (Y up). Angles follow the
// element's arc: degrees, 0 at 3 o'clock, counter-clockwise as seen on screen, and measured
// as the ellipse's own parameter (the point at angle a is centre + (half_x cos a,
// half_y sin a)).
struct AxisEllipse {
    Vec2 centre;
    double half_x = 0;
    double half_y = 0;
    double start = 0;      // in [0, 360)
    double sweep = 360;    // in (0, 360]
    bool reversed = false; // the source runs from the end to the start (a mirror, or a
                           // clockwise source)
};

// The arc as an axis-aligned ellipse, when it is one: its conjugate semi-axes give principal
// axes along X and Y (to 1e-12 relative) and neither half axis is zero or non-finite.
std::optional<AxisEllipse> axis_aligned(const EllipticArc& arc);

enum class CurveShape : std::uint8_t { Ellipse, Arc, Points, Nothing };

struct PlacedCurve {
    CurveShape shape = CurveShape::Nothing;
    AxisEllipse ellipse;      // for Ellipse and Arc
    std::vector<Vec2> points; // for Points: closed when the curve is whole
};

// A circle, arc or ellipse under the map: an `ellipse` or `arc` primitive where the result is
// axis-aligned, otherwise points on the true curve within `tolerance` measured after the map.
// An empty arc, or a map or arc that is not finite, gives Nothing.
PlacedCurve place_curve(const EllipticArc& arc, const Affine2& m,
                        double tolerance = CURVE_TOLERANCE);

} // namespace qm
