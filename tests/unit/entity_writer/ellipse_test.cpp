#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/ellipse.h"
#include "rendered.h"
#include "writer_rows.h"

using namespace qm;
using test::Attributes;
using test::check_rows;
using test::entity_of;
using test::render_entity;
using test::Rendered;

namespace {

const std::string THIN = style_text(STYLE_THIN);
// The text of 1e308: a one and 308 zeros.
const std::string E308 = "1" + std::string(308, '0');

} // namespace

TEST(WriteEllipse, AxisParallelBoundingBox) {
    using F = dxf::EllipseFields;
    auto ellipse = [](std::string x, std::string y, std::string height, std::string width) {
        return Attributes{
            {"x", x},       {"y", y}, {"height", height}, {"width", width}, {"antialias", "false"},
            {"style", THIN}};
    };
    check_rows<F>(
        write_ellipse, "ellipse",
        {
            {"horizontal major axis", F{.major_x = 10, .ratio = 0.5},
             ellipse("-10", "-5", "10", "20")},
            {"defaults", F{}, ellipse("-1", "-1", "2", "2")},
            {"vertical major axis", F{.x = 3, .y = 4, .major_x = 0, .ratio = 0.5},
             ellipse("3", "-4", "0", "0")},
            {"major axis towards -X", F{.major_x = -10, .ratio = 0.5},
             ellipse("10", "5", "-10", "-20")},
            // (a + a) * k keeps the smallest subnormal that a * k alone rounds away.
            {"doubling before the ratio",
             F{.major_x = std::numeric_limits<double>::denorm_min(), .ratio = 0.5},
             ellipse("-0." + std::string(323, '0') + "5", "-0", "0." + std::string(323, '0') + "5",
                     "0." + std::string(322, '0') + "1")},
            {"doubled axis overflows", F{.major_x = 1e308, .ratio = 0.5},
             ellipse("-" + E308, "-5" + std::string(307, '0'), "inf", "inf"), true},
        });
}
