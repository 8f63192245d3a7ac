/*
 * Feeds draw_hatch nested loops and damaged boundaries and judges it by the primitives it appends
 * to a PrimitiveList. For the nested loops, fills reduces the list to colour and point count in
 * drawing order, which matters because a later fill covers an earlier one. For the damaged
 * boundaries the test asks just that whatever gets drawn can enclose an area.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/hatch.h"

using namespace qm;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct HatchFixture {
    std::vector<dxf::Point2> outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<dxf::Point2> inner{{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    // Three points where the other loops have four, so the point count alone picks this loop out
    // of the results.
    std::vector<dxf::Point2> innermost{{2.5, 2.5}, {3, 2.5}, {3, 3}};
    std::vector<dxf::HatchPath> paths;
    HatchFixture() {
        // Listed from the inside out: the order drawn must not follow it.
        for (auto* loop : {&innermost, &inner, &outer})
            paths.push_back({.flags = 2, .closed = 1, .vertices = *loop});
    }
    // Builds the entity and the list afresh, so calls with different styles do not affect one
    // another. Colour 1 is what the expected texts show as red.
    PrimitiveList draw(std::int16_t style) const {
        dxf::DxfEntity entity{
            dxf::HatchFields{.pattern = "SOLID", .solid = 1, .style = style, .paths = paths}};
        entity.common.color = 1;
        PrimitiveList out;
        draw_hatch(entity, DrawContext{}, out);
        return out;
    }
};

std::vector<std::string> fills(const PrimitiveList& list) {
    std::vector<std::string> out;
    for (const Primitive& p : list.items) {
        std::string style = style_text(p.style);
        // The 8 steps over the length of "filling:", and the value runs up to the next semicolon.
        // The style text has to contain that entry.
        auto at = style.find("filling:") + 8;
        out.push_back(style.substr(at, style.find(';', at) - at) + "/" +
                      std::to_string(p.point_count));
    }
    return out;
}

} // namespace

TEST(FullHatch, IslandsByStyleDrawnOverWhatHoldsThem) {
    HatchFixture fixture;
    using Fills = std::vector<std::string>;
    // Style 0 alternates: the island is painted white over the outer square and the triangle red
    // over that, so drawing must go from the outside in. Style 1 leaves one fill of four points.
    // Style 2 fills all three loops in one colour, here in the order they are listed.
    EXPECT_EQ(fills(fixture.draw(0)), (Fills{"red/4", "white/4", "red/3"}));
    EXPECT_EQ(fills(fixture.draw(1)), (Fills{"red/4"}));
    EXPECT_EQ(fills(fixture.draw(2)), (Fills{"red/3", "red/4", "red/4"}));
    // Binding the loop to a member of the returned list keeps that temporary list alive until the
    // loop ends.
    for (const Primitive& p : fixture.draw(0).items)
        EXPECT_NE(style_text(p.style).find("line-weight:none"), std::string::npos);
}

TEST(FullHatch, BrokenBoundariesDrawWhatTheyCan) {
    std::vector<dxf::Point2> two{{0, 0}, {1, 1}};
    std::vector<double> no_knots;
    std::vector<dxf::Point2> control{{0, 0}, {1, 0}, {1, 1}};
    // A sound line, an arc with a NaN radius and a huge end angle, a spline with no knots whose
    // degree 99 would need at least 100 control points, and a type outside DXF's 1 to 4.
    std::vector<dxf::HatchEdge> edges = {
        {.type = 1, .x1 = 0, .y1 = 0, .x2 = 5, .y2 = 0},
        {.type = 2, .x1 = 5, .y1 = 5, .radius = NaN, .start_angle = 0, .end_angle = 1e308},
        {.type = 4, .degree = 99, .knots = no_knots, .control_points = control},
        {.type = 9},
    };
    std::vector<dxf::HatchPath> paths = {{.flags = 2, .vertices = two}, {.edges = edges}, {}};
    dxf::DxfEntity entity{dxf::HatchFields{.paths = paths}};
    PrimitiveList out;
    draw_hatch(entity, DrawContext{}, out);
    // Fewer than three points enclose no area. A list left empty meets this as well.
    for (const Primitive& p : out.items) EXPECT_GE(p.point_count, 3u);
}
