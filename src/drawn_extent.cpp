/*
 * Works out how far a drawing reaches, as upright boxes that only ever grow. include_entity feeds
 * an entity's defining points to a Reach, which maps them out of the object coordinate system
 * where there is one and widens the caller's Extent. include_reference takes the finished box of a
 * block and places it in the outer box through the reference's transform, so a block's own box has
 * to be complete before its references are added. The result is an estimate: texts count by their
 * position alone, and line widths are not looked at.
 */
#include "drawn_extent.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>
#include <variant>

#include "entity_writer/conventions.h"
#include "entity_writer/curve_points.h"
#include "entity_writer/geometry.h"

namespace qm {

void Extent::include(double x, double y) {
    // A coordinate that is not a number reaches nowhere; an infinite one makes the side
    // infinite, which the caller takes as no size.
    if (std::isnan(x) || std::isnan(y)) return;
    // A point counts whole or not at all: without the test above, a point with only x not a number
    // would still widen the box by its y.
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
}

// Two opposite corners are enough for an upright box. An empty one must add nothing, whatever its
// bounds hold.
void Extent::include(const Extent& other) {
    if (other.empty()) return;
    include(other.min_x, other.min_y);
    include(other.max_x, other.max_y);
}

// Zero stands both for an empty box and for one that holds a single point; a box 30 by 20 gives
// 30.
double Extent::larger_side() const {
    return empty() ? 0 : std::max(max_x - min_x, max_y - min_y);
}

namespace {

using dxf::Point2;

// Points of an entity, mapped from its object coordinate system when it has one of its own.
struct Reach {
    Extent& extent;
    Affine2 map = IDENTITY;
    bool mapped = false; // most entities have no system of their own: no map to apply

    // Has to run before the first point is added, since points are mapped as they come in and
    // earlier ones are not revisited.
    void in_object_system(const dxf::DxfDrawing& drawing, const dxf::CommonFields& common) {
        if (common.extras == 0) return;
        const dxf::EntityExtras extras = drawing.extras_of(common);
        map = ocs_to_plane(Vec3{extras.extrusion_x, extras.extrusion_y, extras.extrusion_z});
        mapped = true;
    }
    void point(double x, double y) {
        if (!mapped) return extent.include(x, y);
        const Vec2 p = apply(map, Vec2{x, y});
        extent.include(p.x, p.y);
    }
    void points(std::span<const Point2> list) {
        for (const Point2& p : list) point(p.x, p.y);
    }
    // A circle's or an ellipse's whole box, its radius the largest it has.
    void round(double x, double y, double radius) {
        // The sign of a radius does not change the circle: centre (5, 5) with radius -2 reaches
        // from (3, 3) to (7, 7).
        const double r = std::fabs(radius);
        point(x - r, y - r);
        point(x + r, y + r);
    }
    // An arc from `from` degrees counter-clockwise through `sweep` degrees: its ends and the
    // quarter turns it passes.
    void arc(Vec2 centre, double radius, double from, double sweep) {
        // Neither the ends nor the quarter turns can be worked out from angles that are not
        // finite, so the whole circle stands in. The sweep must not be negative, as the search
        // below looks only counter-clockwise from the start.
        if (!std::isfinite(from) || !std::isfinite(sweep)) return round(centre.x, centre.y, radius);
        const double to = from + sweep;
        point(centre.x + radius * std::cos(from / DEGREES_PER_RADIAN),
              centre.y + radius * std::sin(from / DEGREES_PER_RADIAN));
        point(centre.x + radius * std::cos(to / DEGREES_PER_RADIAN),
              centre.y + radius * std::sin(to / DEGREES_PER_RADIAN));
        if (sweep >= 360) return round(centre.x, centre.y, radius);
        const double start = std::fmod(from, 360.0);
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Degrees from the start on to this quarter turn. fmod keeps the sign of its first
            // operand, so a negative result is lifted by a full turn. From 30 through 100, the
            // quarter at 90 is 60 ahead and counts, while the one at 0 is 330 ahead and does not.
            double ahead = std::fmod(90.0 * quarter - start, 360.0);
            if (ahead < 0) ahead += 360;
            if (ahead > sweep) continue;
            const double turn = 90.0 * quarter / DEGREES_PER_RADIAN;
            point(centre.x + radius * std::cos(turn), centre.y + radius * std::sin(turn));
        }
    }
    // Vertices and the arcs their bulges make.
    void bulged(std::span<const Point2> vertices, std::span<const double> bulges, bool closed) {
        points(vertices);
        // Bulges belong to vertices by index; a list of another length, such as an empty one,
        // leaves the segments straight, and the vertices already cover those.
        if (bulges.size() != vertices.size()) return;
        const std::size_t count = vertices.size();
        // A closed shape has one more segment, from the last vertex back to the first: four
        // vertices make four segments closed and three open. The test for zero keeps the unsigned
        // count - 1 from wrapping round.
        const std::size_t segments = closed ? count : (count == 0 ? 0 : count - 1);
        for (std::size_t i = 0; i < segments; ++i) {
            const Point2 a = vertices[i], b = vertices[(i + 1) % count];
            const auto found = bulge_arc({a.x, a.y}, {b.x, b.y}, bulges[i]);
            if (!found) continue;
            // A clockwise arc is handed over from its other end, because arc() runs
            // counter-clockwise: from 90 with sweep -60 becomes from 30 with sweep 60.
            const double from =
                found->sweep >= 0 ? found->from_angle : found->from_angle + found->sweep;
            arc(found->centre, found->radius, from, std::fabs(found->sweep));
        }
    }
};

// Arcs count with their whole circle or ellipse, as their angles are not read, so the box may come
// out larger than the edge. An edge of any other type adds nothing.
void include_hatch_edges(Reach& reach, std::span<const dxf::HatchEdge> edges) {
    for (const dxf::HatchEdge& edge : edges) {
        switch (edge.type) {
        case 1:
            reach.point(edge.x1, edge.y1);
            reach.point(edge.x2, edge.y2);
            break;
        case 2:
            reach.round(edge.x1, edge.y1, edge.radius);
            break;
        case 3:
            // The second point is the major axis as an offset from the centre, so (3, 4) gives a
            // radius of 5.
            reach.round(edge.x1, edge.y1, std::hypot(edge.x2, edge.y2));
            break;
        case 4:
            reach.points(edge.control_points);
            reach.points(edge.fit_points);
            break;
        default:
            break;
        }
    }
}

} // namespace

// Each call makes its own Reach, so no entity's map carries over to the next. Types without a
// branch, such as dimensions and tables, add nothing here; include_reference places their blocks.
void include_entity(Extent& extent, const dxf::DxfDrawing& drawing, const dxf::DxfEntity& entity) {
    Reach reach{extent};
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            // Types given in the world's coordinates.
            if constexpr (std::is_same_v<F, dxf::LineFields>) {
                reach.point(f.x1, f.y1);
                reach.point(f.x2, f.y2);
            } else if constexpr (std::is_same_v<F, dxf::EllipseFields>) {
                // The major axis length is used in both directions, which gives a square that
                // holds the ellipse however it is turned.
                reach.round(f.x, f.y, std::hypot(f.major_x, f.major_y));
            } else if constexpr (std::is_same_v<F, dxf::SplineFields>) {
                // A B-spline lies within its control points; a curve through fit points
                // strays little from them.
                reach.points(f.control_points);
                reach.points(f.fit_points);
            } else if constexpr (std::is_same_v<F, dxf::Face3dFields>) {
                reach.points(f.corners);
            } else if constexpr (std::is_same_v<F, dxf::MtextFields>) {
                reach.point(f.x, f.y);
            } else if constexpr (std::is_same_v<F, dxf::LeaderFields>) {
                reach.points(f.vertices);
            } else if constexpr (std::is_same_v<F, dxf::MultileaderFields>) {
                reach.points(f.vertices);
                for (const dxf::MultileaderLine& line : f.lines)
                    reach.point(line.landing.x, line.landing.y);
                if (f.context().has_text != 0) reach.point(f.context().text_x, f.context().text_y);
            } else if constexpr (std::is_same_v<F, dxf::PolylineFields>) {
                // 3-D polylines and meshes are in the world's coordinates.
                constexpr std::int16_t IN_WORLD =
                    8 | dxf::POLYGON_MESH_FLAG | dxf::POLYFACE_MESH_FLAG;
                if ((f.flags & IN_WORLD) == 0) reach.in_object_system(drawing, entity.common);
                reach.bulged(f.vertices, f.bulges, (f.flags & 1) != 0);
            } else {
                // The rest in their object coordinate system.
                reach.in_object_system(drawing, entity.common);
                if constexpr (std::is_same_v<F, dxf::CircleFields>) {
                    reach.round(f.x, f.y, f.radius);
                } else if constexpr (std::is_same_v<F, dxf::ArcFields>) {
                    // Arcs run counter-clockwise, so an end below the start passes through 0: 350
                    // to 10 gives -340, then 20. Equal angles give 0 and so a full turn.
                    double sweep = std::fmod(f.end_angle - f.start_angle, 360.0);
                    if (sweep <= 0) sweep += 360;
                    reach.arc({f.x, f.y}, f.radius, f.start_angle, sweep);
                } else if constexpr (std::is_same_v<F, dxf::LwPolylineFields>) {
                    reach.bulged(f.vertices, f.bulges, (f.flags & 1) != 0);
                } else if constexpr (std::is_same_v<F, dxf::SolidFields> ||
                                     std::is_same_v<F, dxf::TraceFields>) {
                    reach.points(f.corners);
                } else if constexpr (std::is_same_v<F, dxf::TextFields> ||
                                     std::is_same_v<F, dxf::PointFields>) {
                    reach.point(f.x, f.y);
                } else if constexpr (std::is_same_v<F, dxf::HatchFields>) {
                    for (const dxf::HatchPath& path : f.paths) {
                        // A path is taken as closed whatever it says, so the last vertex's bulge
                        // makes an arc back to the first.
                        reach.bulged(path.vertices, path.bulges, true);
                        include_hatch_edges(reach, path.edges);
                    }
                } else if constexpr (std::is_same_v<F, dxf::InsertFields>) {
                    // The attribute texts stand where they were placed, not in the block.
                    for (const dxf::Attribute& attribute : f.attributes) {
                        // Every attribute has an object system of its own, so the map set for the
                        // reference must not be applied to it.
                        Reach text{extent};
                        text.in_object_system(drawing, attribute.common);
                        text.point(attribute.fields.x, attribute.fields.y);
                    }
                }
            }
        },
        entity.fields);
}

void include_reference(Extent& outer, const Extent& inner, const dxf::DxfDrawing& drawing,
                       const dxf::DxfBlock& block, const dxf::DxfEntity& reference) {
    if (inner.empty()) return;
    const dxf::EntityExtras extras = drawing.extras_of(reference.common);
    InsertPlacement placement;
    placement.base = {block.x, block.y, 0};
    placement.extrusion = {extras.extrusion_x, extras.extrusion_y, extras.extrusion_z};
    // Indices of the last copy, not counts: four columns give 3, and a count of 1, 0 or less gives
    // 0, the single copy.
    std::uint32_t last_column = 0, last_row = 0;
    if (const auto* f = std::get_if<dxf::InsertFields>(&reference.fields)) {
        placement.insertion = {f->x, f->y, 0};
        placement.scale = {f->x_scale, f->y_scale, f->z_scale};
        placement.rotation = f->rotation;
        placement.column_spacing = f->column_spacing;
        placement.row_spacing = f->row_spacing;
        last_column = f->columns > 1 ? static_cast<std::uint32_t>(f->columns - 1) : 0;
        last_row = f->rows > 1 ? static_cast<std::uint32_t>(f->rows - 1) : 0;
    } else if (const auto* t = std::get_if<dxf::AcadTableFields>(&reference.fields)) {
        placement.insertion = {t->x, t->y, 0};
        // A table gives its rotation as a direction vector: (0, 1) becomes 90 degrees.
        placement.rotation = std::atan2(t->direction_y, t->direction_x) * DEGREES_PER_RADIAN;
    } else if (const auto* d = std::get_if<dxf::DimensionFields>(&reference.fields)) {
        placement.insertion = {d->x, d->y, 0};
    }
    // The copies are placed by one map moved along the array: the corner copies hold them all.
    const Vec2 corners[4] = {{inner.min_x, inner.min_y},
                             {inner.max_x, inner.min_y},
                             {inner.min_x, inner.max_y},
                             {inner.max_x, inner.max_y}};
    // With no array both indices are 0 and the same copy is added four times, which changes
    // nothing.
    for (std::uint32_t column : {0u, last_column})
        for (std::uint32_t row : {0u, last_row}) {
            const Affine2 map = insert_transform(placement, column, row);
            // All four corners are needed once the block is turned: at 45 degrees, (0, 0) and (1,
            // 1) of a unit square land one above the other and alone would give no width.
            for (const Vec2& corner : corners) {
                const Vec2 p = apply(map, corner);
                outer.include(p.x, p.y);
            }
        }
}

} // namespace qm
