// Polygon and polyface meshes under the full conversion, read from their DXF groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>

#include "dxf/reader.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/polyline.h"

using namespace qm;
using dxf::Point2;

namespace {

// Each polygon's points in drawing coordinates, a closed one in brackets.
std::string outlines(const PrimitiveList& list) {
    std::string all;
    for (const Primitive& p : list.items) {
        std::string points;
        for (const Point2& q : points_of(list, p)) {
            // %g needs at most 13 characters for a double, as in -1.79769e+308, so two numbers and
            // their separators fit with room to spare.
            char text[64];
            // Primitives hold y pointing down, so the sign is turned back here. Zero is handled
            // apart because negating it would print "-0".
            std::snprintf(text, sizeof text, "%s%g,%g", points.empty() ? "" : " ", q.x,
                          q.y == 0 ? 0.0 : -q.y);
            points += text;
        }
        if (!all.empty()) all += " | ";
        all += p.closed ? "[" + points + "]" : points;
    }
    return all;
}

} // namespace

TEST(MeshWriter, DrawsTheVisibleEdgesFromAbove) {
    // Writes one VERTEX as pairs of group code and value. The height x + y makes the mesh uneven,
    // and since the expected outlines hold just x and y, they show that the view is from above.
    // The extra groups go last and carry a face's corner numbers.
    const auto vertex = [](double x, double y, int flags, const std::string& extra = "") {
        return "0\nVERTEX\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) +
               "\n30\n" + std::to_string(x + y) + "\n70\n" + std::to_string(flags) + "\n" + extra;
    };
    // Row i of the 2 x 3 grid at y = 10 i, its vertices at x = 0, 1, 2.
    std::string grid;
    // Rows outside, columns inside: a polygon mesh stores its vertices with the N index running
    // fastest, and the counts 71 = 2 and 72 = 3 rely on that order.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) grid += vertex(j, 10 * i, 64);
    // Faces refer to these corners from 1: (0, 0), (4, 0), (4, 4), (0, 4).
    std::string square;
    for (Point2 p : {Point2{0, 0}, Point2{4, 0}, Point2{4, 4}, Point2{0, 4}})
        square += vertex(p.x, p.y, 192);
    // A face is itself a VERTEX whose own position is not used; groups 71 to 74 name its corners.
    // A negative number hides the edge that starts there: with 1, -2, 3, 4 the edge from 2 to 3
    // goes, so the outline opens and runs 3, 4, 1, 2.
    const auto face = [&](const std::string& corners) { return vertex(0, 0, 128, corners); };
    const std::string open_grid = "0,0 1,0 2,0 | 0,10 1,10 2,10 | 0,0 0,10 | 1,0 1,10 | 2,0 2,10";
    struct Case {
        std::string name;
        std::string head; // the POLYLINE's groups after 66
        std::string vertices;
        std::string expected;
    };
    // Flag 49 is 16 + 1 + 32, closed both ways, yet the columns stay open because closing two
    // points would retrace the same edge. The refused grid has lost its first vertex, so 3 × 2
    // asks for six where five remain. In the smoothed case the four vertices at 50 and 60 are the
    // frame and must not appear; the surface takes its 2 × 3 size from 73 and 74. Corner -5 is
    // refused although its edge would be hidden.
    const Case cases[] = {
        {"a grid, rows then columns", "70\n16\n71\n2\n72\n3\n", grid, open_grid},
        {"closed in N and in M", "70\n49\n71\n2\n72\n3\n", grid,
         "[0,0 1,0 2,0] | [0,10 1,10 2,10] | 0,0 0,10 | 1,0 1,10 | 2,0 2,10"},
        {"counts beyond the vertices", "70\n16\n71\n3\n72\n2\n",
         grid.substr(grid.find("0\nVERTEX", 1)),
         "refused: its vertex counts (71, 72) do not match its vertices"},
        {"smoothed: the surface, not the frame", "70\n16\n71\n2\n72\n2\n73\n2\n74\n3\n",
         vertex(50, 50, 80) + vertex(60, 50, 80) + vertex(50, 60, 80) + vertex(60, 60, 80) + grid,
         open_grid},
        {"a face with a hidden edge", "70\n64\n71\n4\n72\n1\n",
         square + face("71\n1\n72\n-2\n73\n3\n74\n4\n"), "4,4 0,4 0,0 4,0"},
        {"a triangle and a face of two corners", "70\n64\n",
         square + face("71\n1\n72\n2\n73\n3\n") + face("71\n-1\n72\n3\n"),
         "[0,0 4,0 4,4] | 0,0 4,4"},
        {"a face naming a vertex that is not there", "70\n64\n",
         square + face("71\n1\n72\n-5\n73\n3\n"),
         "refused: a face names a vertex the mesh does not have"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        dxf::LoadResult loaded =
            dxf::load_drawing_from_bytes("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n" +
                                         t.head + t.vertices + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n");
        // std::get throws if loading failed, which fails the test. The drawing lives inside
        // loaded, and the context below points to it, so loaded has to outlast the drawing call.
        const auto& drawing = std::get<dxf::DxfDrawing>(loaded);
        // The vertices belong to the polyline and do not count as entities of their own; this also
        // guards the index 0 below.
        ASSERT_EQ(drawing.entities.size(), 1u);
        DrawContext context;
        context.drawing = &drawing;
        PrimitiveList list;
        draw_polyline(drawing.entities[0], context, list);
        // A refusal replaces the outlines in the comparison, so an unexpected one shows its reason
        // in the failure message.
        EXPECT_EQ(list.refusal ? "refused: " + *list.refusal : outlines(list), t.expected);
    }
}
