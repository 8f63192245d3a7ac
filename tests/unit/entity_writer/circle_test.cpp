/*
 * Runs write_circle over rows of DXF circle fields and compares the attributes of the ellipse it
 * writes. The rows fix the bounding square, the sign of zero, the thickness at which the pen
 * changes, and the treatment of numbers that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "elmt_writer.h"
#include "entity_writer/circle.h"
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

TEST(WriteCircle, BoundingSquare) {
    using F = dxf::CircleFields;
    // Width and height share one argument, as a circle's box is square.
    auto ellipse = [](std::string x, std::string y, std::string size, const std::string& style) {
        return Attributes{
            {"x", x},        {"y", y}, {"height", size}, {"width", size}, {"antialias", "false"},
            {"style", style}};
    };
    // The corner is (x - r, -y - r) and the size 2r: centre (10, 20) with radius 5 gives 5, -25
    // and 10. With every field zero, y is -0 - 0, which stays -0. A thickness of exactly 0.5 is
    // still thin.
    check_rows<F>(
        write_circle, "ellipse",
        {
            {"centre (10, 20), radius 5", F{.x = 10, .y = 20, .radius = 5},
             ellipse("5", "-25", "10", THIN)},
            {"defaults", F{}, ellipse("0", "-0", "0", THIN)},
            // Flip first, then subtract: (-5) - (-5) is +0, where -(5 + -5) would be -0.
            {"flip before subtracting", F{.x = 0, .y = 5, .radius = -5},
             ellipse("5", "0", "-10", THIN)},
            {"thickness 0.3", F{.radius = 1, .thickness = 0.3}, ellipse("-1", "-1", "2", THIN)},
            {"thickness at the threshold", F{.radius = 1, .thickness = 0.5},
             ellipse("-1", "-1", "2", THIN)},
            {"thickness above the threshold", F{.radius = 1, .thickness = 0.51},
             ellipse("-1", "-1", "2", NORMAL)},
            {"NaN radius", F{.x = 1, .y = 2, .radius = NaN}, ellipse("NaN", "NaN", "NaN", THIN),
             true},
            {"radius whose double overflows", F{.radius = 1e308},
             ellipse("-" + E308, "-" + E308, "inf", THIN), true},
        });
}
