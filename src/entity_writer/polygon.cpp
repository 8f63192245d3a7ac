/*
 * Emits polygons in element coordinates by two routes: raw vertices go through the whole
 * transform, while points already on the drawing plane only have their Y flipped. Bulged polylines
 * take the second route, after their arcs have been turned into points under the placement.
 */
#include "entity_writer/polygon.h"

#include "entity_writer/conventions.h"

namespace qm {

void add_open_polygon(PrimitiveList& out, std::span<const dxf::Point2> vertices, const Transform& t,
                      Style style) {
    begin_polygon(out, false, style);
    out.points.reserve(out.points.size() + vertices.size());
    for (const dxf::Point2& vertex : vertices) out.points.push_back(apply(t, vertex));
    end_polygon(out);
}

void add_plane_polygon(PrimitiveList& out, std::span<const Vec2> points, bool closed, Style style) {
    // Returning before begin_polygon matters: that call already adds a primitive to the list.
    if (points.size() < 2) return;
    begin_polygon(out, closed, style);
    out.points.reserve(out.points.size() + points.size());
    for (Vec2 p : points) out.points.push_back({p.x, flip(p.y)});
    end_polygon(out);
}

std::vector<BulgeVertex> bulge_vertices(std::span<const dxf::Point2> vertices,
                                        std::span<const double> bulges) {
    std::vector<BulgeVertex> bulged;
    bulged.reserve(vertices.size());
    // Missing bulges become 0, a straight segment: 4 vertices with 2 bulges give the last two
    // vertices 0. Surplus bulges are ignored.
    for (size_t i = 0; i < vertices.size(); ++i)
        bulged.push_back({{vertices[i].x, vertices[i].y}, i < bulges.size() ? bulges[i] : 0.0});
    return bulged;
}

void add_bulged_polyline(PrimitiveList& out, std::span<const dxf::Point2> vertices,
                         std::span<const double> bulges, bool closed, const Transform& t,
                         Style style) {
    std::vector<Vec2> points;
    // Placement happens here, so the next call must not apply the transform again.
    append_polyline_points(points, bulge_vertices(vertices, bulges), closed, t.placement);
    // Two vertices and no bulge close into a line drawn twice: an open polygon draws it once.
    add_plane_polygon(out, points, closed && points.size() > 2, style);
}

} // namespace qm
