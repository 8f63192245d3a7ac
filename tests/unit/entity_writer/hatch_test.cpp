#include <gtest/gtest.h>

#include <cmath>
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
    std::vector<dxf::Point2> innermost{{2.5, 2.5}, {3, 2.5}, {3, 3}};
    std::vector<dxf::HatchPath> paths;
    HatchFixture() {
        // Listed from the inside out: the order drawn must not follow it.
        for (auto* loop : {&innermost, &inner, &outer})
            paths.push_back({.flags = 2, .closed = 1, .vertices = *loop});
    }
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
        auto at = style.find("filling:") + 8;
        out.push_back(style.substr(at, style.find(';', at) - at) + "/" +
                      std::to_string(p.point_count));
    }
    return out;
}

} // namespace

// Even-odd test of a drawing point against a polygon of the list (the element's y is flipped).
bool filled_at(const PrimitiveList& list, const Primitive& p, double x, double y) {
    const auto points = points_of(list, p);
    bool in = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const double ay = -points[i].y, by = -points[j].y;
        if ((ay > y) != (by > y) &&
            x < (points[j].x - points[i].x) * (y - ay) / (by - ay) + points[i].x)
            in = !in;
    }
    return in;
}

// One even-odd polygon without an outline: an island is a hole, not a white cover, so what
// lies under it stays seen; the styles choose which paths take part.
TEST(FullHatch, IslandsAreHolesOfOnePolygon) {
    HatchFixture fixture;
    struct Row {
        std::int16_t style;
        bool innermost, between, outer; // filled at a point in each band
    };
    for (const Row& row :
         {Row{0, true, false, true}, Row{1, false, false, true}, Row{2, true, true, true}}) {
        const PrimitiveList out = fixture.draw(row.style);
        ASSERT_EQ(out.items.size(), 1u) << row.style;
        const Primitive& p = out.items[0];
        EXPECT_EQ(fills(out)[0].substr(0, 4), "red/") << row.style;
        EXPECT_NE(style_text(p.style).find("line-weight:none"), std::string::npos);
        EXPECT_EQ(filled_at(out, p, 2.8, 2.6), row.innermost) << row.style;
        EXPECT_EQ(filled_at(out, p, 3.5, 3.5), row.between) << row.style;
        EXPECT_EQ(filled_at(out, p, 8, 8), row.outer) << row.style;
        EXPECT_FALSE(filled_at(out, p, 11, 5)) << row.style;
    }
}

TEST(FullHatch, BrokenBoundariesDrawWhatTheyCan) {
    std::vector<dxf::Point2> two{{0, 0}, {1, 1}};
    std::vector<double> no_knots;
    std::vector<dxf::Point2> control{{0, 0}, {1, 0}, {1, 1}};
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
    for (const Primitive& p : out.items) EXPECT_GE(p.point_count, 3u);
}

namespace {

struct PatternCase {
    const char* what;
    std::vector<dxf::HatchPatternLine> lines;
    std::uint64_t budget;
    std::size_t lines_drawn; // 0: filled
    std::string filling;     // of the fill when filled
};

} // namespace

// A pattern draws its own lines, cut to the area and its islands and dashed from the base
// point; where they would lie under a unit apart or exceed the budget the hatch is filled.
TEST(FullHatch, PatternsDrawTheirLinesOrFallBackToAFill) {
    std::vector<dxf::Point2> outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<dxf::Point2> island{{2, 2.5}, {4, 2.5}, {4, 4.5}, {2, 4.5}};
    const std::vector<double> dash_dot{2, -1, 0, -1};
    const std::vector<PatternCase> cases = {
        // Lines 45 degrees, 2 apart across: seven, the one through the island in two pieces.
        {"diagonal",
         {{.angle = 45, .offset_x = -std::sqrt(2.0), .offset_y = std::sqrt(2.0)}},
         1000,
         8,
         ""},
        // y = 0 (the bottom edge) and y = 5, not y = 10 (the top edge); each a dash, a dot, a
        // dash, a dot and a dash over its 10 units, y = 5 passing above the island.
        {"dashes", {{.angle = 0, .offset_x = 0, .offset_y = 5, .dashes = dash_dot}}, 1000, 10, ""},
        {"over budget",
         {{.angle = 45, .offset_x = -std::sqrt(2.0), .offset_y = std::sqrt(2.0)}},
         5,
         0,
         "bdiag"},
        {"dense", {{.angle = 0, .offset_y = 0.5}}, 1000, 0, "red"},
    };
    for (const PatternCase& c : cases) {
        std::vector<dxf::HatchPath> paths = {{.flags = 2, .closed = 1, .vertices = outer},
                                             {.flags = 2, .closed = 1, .vertices = island}};
        dxf::DxfEntity entity{
            dxf::HatchFields{.pattern = "USER", .paths = paths, .pattern_lines = c.lines}};
        entity.common.color = 1;
        DrawContext context;
        context.options.pattern_lines = c.budget;
        PrimitiveList out;
        draw_hatch(entity, context, out);
        if (c.lines_drawn == 0) {
            ASSERT_EQ(out.items.size(), 1u) << c.what;
            EXPECT_TRUE(out.pattern_filled) << c.what;
            EXPECT_EQ(fills(out)[0].substr(0, c.filling.size() + 1), c.filling + "/") << c.what;
            continue;
        }
        EXPECT_FALSE(out.pattern_filled) << c.what;
        ASSERT_EQ(out.items.size(), c.lines_drawn) << c.what;
        for (const Primitive& p : out.items) {
            EXPECT_EQ(p.kind, PrimitiveKind::Line) << c.what;
            EXPECT_EQ(p.style.line_weight, LineWeight::Thin) << c.what;
            EXPECT_NE(style_text(p.style).find("color:red"), std::string::npos) << c.what;
            // Nothing in the island, nothing outside the area.
            const double mx = (p.x + p.x2) / 2, my = -(p.y + p.y2) / 2;
            EXPECT_FALSE(mx > 2 && mx < 4 && my > 2.5 && my < 4.5)
                << c.what << " " << mx << "," << my;
            EXPECT_TRUE(mx >= 0 && mx <= 10 && my >= 0 && my <= 10) << c.what;
        }
    }
}
