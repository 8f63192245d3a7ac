/*
 * Renders lines through write_line and compares the attributes, in order, with a complete expected
 * list. Table rows set just the fields they are about and leave the rest at the LineFields
 * defaults, which is why most of them expect zero coordinates. The thickness decides between two
 * style texts, and the y coordinates change sign on the way out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/conventions.h"
#include "entity_writer/line.h"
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
// Made by the same style_text the rows' expectations rely on, so the table checks which style is
// chosen and not how it is spelled.
const std::string THIN = style_text(STYLE_THIN);
const std::string NORMAL = style_text(STYLE_NORMAL);

} // namespace

TEST(WriteLine, AttributesInOrder) {
    using F = dxf::LineFields;
    // Coordinates are passed as text because the rows must tell "0" from "-0": negating y turns 0
    // into -0 and -0.0 into 0.
    auto line = [](std::string x1, std::string y1, std::string x2, std::string y2,
                   const std::string& style) {
        return Attributes{{"x1", x1},         {"y1", y1},       {"length1", "1.5"},
                          {"end1", "none"},   {"x2", x2},       {"y2", y2},
                          {"length2", "1.5"}, {"end2", "none"}, {"antialias", "false"},
                          {"style", style}};
    };
    check_rows<F>(
        write_line, "line",
        {
            {"from the origin", F{.x2 = 10, .y2 = 5}, line("0", "-0", "10", "-5", THIN)},
            {"negative Y flips to positive", F{.x1 = -2.5, .y1 = -3, .x2 = 0, .y2 = -0.0},
             line("-2.5", "3", "0", "0", THIN)},
            {"thickness at the threshold", F{.thickness = 0.5}, line("0", "-0", "0", "-0", THIN)},
            {"thickness above the threshold", F{.thickness = 0.51},
             line("0", "-0", "0", "-0", NORMAL)},
            {"NaN thickness", F{.thickness = NaN}, line("0", "-0", "0", "-0", THIN)},
            {"negative thickness", F{.thickness = -4}, line("0", "-0", "0", "-0", THIN)},
        });
}
