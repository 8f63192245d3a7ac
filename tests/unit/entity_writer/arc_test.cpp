/*
 * Runs write_arc over rows of DXF arc fields and compares every attribute of the written arc, then
 * checks a radius too large to double. The rows cover how a start and end angle become a start and
 * a sweep, which thickness changes the pen, and what happens to numbers that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/arc.h"
#include "entity_writer/conventions.h"
#include "rendered.h"
#include "writer_rows.h"

using namespace qm;
using test::Attributes;
using test::check_rows;
using test::entity_of;
using test::render_entity;
using test::Rendered;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::string THIN = style_text(STYLE_THIN);
const std::string NORMAL = style_text(STYLE_NORMAL);
// The text of 1e308: a one and 308 zeros.
const std::string E308 = "1" + std::string(308, '0');

} // namespace

TEST(WriteArc, StartAndSweep) {
    using F = dxf::ArcFields;
    // The box is fixed because the rows here use radius 1 about the origin: x and y are 0 - 1, and
    // the size is 2.
    auto arc = [](std::string start, std::string angle, const std::string& style = THIN) {
        return Attributes{
            {"x", "-1"},      {"y", "-1"},      {"width", "2"},         {"height", "2"},
            {"start", start}, {"angle", angle}, {"antialias", "false"}, {"style", style}};
    };
    auto unit = [](double s, double e, double thickness = 0) {
        return F{.radius = 1, .start_angle = s, .end_angle = e, .thickness = thickness};
    };
    // With the end below the start the sweep is (360 - s) + e, otherwise e - s, and both numbers
    // are written without their sign. From 400 to 10 that gives -40 + 10 = -30, written 30; from
    // -30 to -60 it gives 390 - 60 = 330.
    check_rows<F>(
        write_arc, "arc",
        {
            {"quarter", unit(0, 90), arc("0", "90")},
            {"default angles", F{.radius = 1}, arc("0", "360")},
            {"crossing zero, 270 to 90", unit(270, 90), arc("270", "180")},
            {"crossing zero, 350 to 10", unit(350, 10), arc("350", "20")},
            // 360 - s comes first; (e - s) + 360 would give ...966.
            {"rounding of 360 - s first", unit(350.1, 10.2), arc("350.1", "20.099999999999977")},
            {"empty sweep", unit(90, 90), arc("90", "0")},
            {"start 400 is kept", unit(400, 10), arc("400", "30")},
            {"negative start written unsigned", unit(-90, 0), arc("90", "90")},
            {"negative start and end", unit(-30, -60), arc("30", "330")},
            {"end far below start", unit(10, -400), arc("10", "50")},
            {"NaN start", unit(NaN, 90), arc("NaN", "NaN"), true},
            {"NaN end", unit(10, NaN), arc("10", "NaN"), true},
            {"thickness at the threshold", unit(0, 90, 0.1), arc("0", "90", THIN)},
            {"thickness 0.3", unit(0, 90, 0.3), arc("0", "90", NORMAL)},
            {"sweep overflows", unit(-1e308, 1e308), arc(E308, "inf"), true},
        });
    // The radius itself is finite, but twice 1e308 exceeds the largest double, so the width
    // becomes infinite and the entity is marked as left out.
    Rendered huge = render_entity(write_arc, entity_of(F{.radius = 1e308}));
    EXPECT_EQ(huge.attribute("width"), "inf");
    EXPECT_TRUE(huge.left_out);
}
