/*
 * Draws the two mesh kinds of POLYLINE as wireframes of polygon primitives. A flag on the entity
 * selects the kind: a polygon mesh becomes one polygon per grid row and column, a polyface mesh
 * one or more per face, with hidden edges left out. Both map the vertices first and check counts
 * or indices before adding anything, so a refusal is set with no part of the mesh drawn.
 */
#include "entity_writer/mesh.h"

#include <cstdint>
#include <span>
#include <vector>

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"

namespace qm {

namespace {

using dxf::Point2;

// The first two are bits of the polyline's own flags, the rest bits of each vertex's flags.
constexpr std::int16_t CLOSED_IN_M = 1;
constexpr std::int16_t CLOSED_IN_N = 32;
constexpr std::int16_t FRAME_CONTROL = 16;
constexpr std::int16_t MESH_VERTEX = 64;
constexpr std::int16_t POLYFACE_VERTEX = 128;

// Mesh records run parallel to the vertices. A vertex without a record gets 0 and so counts as a
// surface point or a coordinate vertex.
std::int16_t flags_of(const dxf::PolylineFields& f, size_t i) {
    const std::span<const dxf::MeshVertex> mesh = f.mesh().mesh_vertices;
    return i < mesh.size() ? mesh[i].flags : std::int16_t{0};
}

// One polygon through element points; a closed one needs three.
void add_run(PrimitiveList& out, std::span<const Point2> points, bool closed, Style style) {
    if (points.size() < 2) return;
    begin_polygon(out, closed && points.size() > 2, style);
    out.points.insert(out.points.end(), points.begin(), points.end());
    end_polygon(out);
}

void draw_polygon_mesh(const dxf::PolylineFields& f, const Transform& t, Style style,
                       PrimitiveList& out) {
    // A smoothed mesh keeps its frame (flag 16) beside the surface CAD shows.
    std::vector<Point2> surface, frame;
    for (size_t i = 0; i < f.vertices.size(); ++i)
        ((flags_of(f, i) & FRAME_CONTROL) != 0 ? frame : surface)
            .push_back(apply(t, f.vertices[i]));
    std::int64_t m = f.mesh().mesh_m, n = f.mesh().mesh_n;
    const std::vector<Point2>* grid = &surface;
    if (!frame.empty()) {
        const std::int64_t sm = f.mesh().smooth_m, sn = f.mesh().smooth_n;
        // The smoothed counts are used only if they account for every surface vertex: 6 by 5 needs
        // exactly 30. Otherwise the frame is drawn with the original counts.
        if (sm > 0 && sn > 0 && std::uint64_t(sm * sn) == surface.size()) {
            m = sm;
            n = sn;
        } else {
            grid = &frame;
        }
    }
    // Testing for values below 1 first keeps negative counts from turning huge in the unsigned
    // product. Surplus vertices are accepted and left undrawn; too few would make the loops below
    // read past the grid.
    if (m < 1 || n < 1 || std::uint64_t(m) * std::uint64_t(n) > grid->size()) {
        out.refusal = "its vertex counts (71, 72) do not match its vertices";
        return;
    }
    const auto rows = static_cast<size_t>(m), columns = static_cast<size_t>(n);
    std::vector<Point2> line;
    // Vertices are stored row by row: with 3 rows of 4, row 1 is points 4 to 7 and column 1 is
    // points 1, 5 and 9. Closing in N joins the ends of a row, closing in M those of a column.
    for (size_t i = 0; i < rows; ++i)
        add_run(out, std::span(*grid).subspan(i * columns, columns), (f.flags & CLOSED_IN_N) != 0,
                style);
    for (size_t j = 0; j < columns; ++j) {
        line.clear();
        for (size_t i = 0; i < rows; ++i) line.push_back((*grid)[i * columns + j]);
        add_run(out, line, (f.flags & CLOSED_IN_M) != 0, style);
    }
}

// A face record: its vertex without 64, the corners that are given (not 0), in order.
bool face_record(std::int16_t flags) {
    // Both bits are masked because coordinate vertices can carry 128 as well: 128 alone is a face,
    // 128 + 64 is not.
    return (flags & (POLYFACE_VERTEX | MESH_VERTEX)) == POLYFACE_VERTEX;
}

void draw_polyface(const dxf::PolylineFields& f, const Transform& t, Style style,
                   PrimitiveList& out) {
    const std::span<const dxf::MeshVertex> mesh = f.mesh().mesh_vertices;
    std::vector<Point2> corners; // the coordinate vertices, which the faces number from 1
    for (size_t i = 0; i < f.vertices.size(); ++i)
        if (!face_record(flags_of(f, i))) corners.push_back(apply(t, f.vertices[i]));
    // All faces are checked before any is drawn, which lets the lookup below index without a test
    // of its own.
    for (size_t i = 0; i < mesh.size(); ++i) {
        if (!face_record(mesh[i].flags)) continue;
        for (std::int32_t c : mesh[i].corners) {
            // Widened before negating, since the lowest 32-bit value has no positive counterpart.
            const std::int64_t index = c < 0 ? -std::int64_t{c} : c;
            if (index > static_cast<std::int64_t>(corners.size())) {
                out.refusal = "a face names a vertex the mesh does not have";
                return;
            }
        }
    }
    std::vector<Point2> run;
    for (size_t i = 0; i < mesh.size(); ++i) {
        if (!face_record(mesh[i].flags)) continue;
        std::int32_t given[4];
        size_t k = 0;
        for (std::int32_t c : mesh[i].corners)
            if (c != 0) given[k++] = c;
        // Wraps past the last corner and turns the signed number, counted from 1, into an index:
        // -5 reads corners[4]. It needs k above 0, which the test on k below ensures before the
        // first call.
        const auto corner = [&](size_t e) {
            const std::int32_t c = given[e % k];
            return corners[static_cast<size_t>(c < 0 ? -std::int64_t{c} : c) - 1];
        };
        // Edge e runs from corner e to the next; a negative corner hides the edge it starts.
        const auto hidden = [&](size_t e) { return given[e % k] < 0; };
        if (k < 2) continue;
        if (k == 2) { // both edges are one line
            if (!hidden(0) || !hidden(1))
                add_run(out, std::vector{corner(0), corner(1)}, false, style);
            continue;
        }
        // Looks for a hidden edge to start after; if there is none, the whole face is one closed
        // polygon.
        size_t start = 0;
        while (start < k && !hidden(start)) ++start;
        if (start == k) {
            run.clear();
            for (size_t e = 0; e < k; ++e) run.push_back(corner(e));
            add_run(out, run, true, style);
            continue;
        }
        // Runs of visible edges, begun after a hidden one so that none wraps in two pieces.
        run.clear();
        // For corners 1, 2, -3, 4 the hidden edge is at index 2, so the walk takes edges 3, 0 and
        // 1 and gathers vertices 4, 1, 2, 3 as one open run. The last step returns to the hidden
        // starting edge, which writes out the final run, so nothing is left over after the loop.
        for (size_t s = 1; s <= k; ++s) {
            const size_t e = start + s;
            if (hidden(e)) {
                add_run(out, run, false, style);
                run.clear();
                continue;
            }
            if (run.empty()) run.push_back(corner(e));
            run.push_back(corner(e + 1));
        }
    }
}

} // namespace

void draw_mesh(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::PolylineFields>(entity.fields);
    const Style style = entity_style(entity.common, context);
    // The vertices are world points: their projection, whatever extrusion the entity carries.
    if ((f.flags & dxf::POLYFACE_MESH_FLAG) != 0)
        draw_polyface(f, context.transform, style, out);
    else
        draw_polygon_mesh(f, context.transform, style, out);
}

} // namespace qm
