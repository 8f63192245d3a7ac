/*
 * Checks that a solid's four corners become one closed polygon that keeps their stored order and
 * negates every y. A small builder turns eight coordinate texts and a style into the expected
 * attribute list, and check_rows gets that list next to the fields for write_solid.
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
#include "entity_writer/solid.h"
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
const std::string NORMAL = style_text(STYLE_NORMAL);

} // namespace

TEST(WriteSolid, CornersInGroupOrder) {
    using F = dxf::SolidFields;
    auto polygon = [](std::vector<std::string> xy, const std::string& style) {
        Attributes list;
        for (size_t i = 0; i < 4; ++i) {
            list.emplace_back("x" + std::to_string(i + 1), xy[2 * i]);
            list.emplace_back("y" + std::to_string(i + 1), xy[2 * i + 1]);
        }
        list.emplace_back("closed", "true");
        list.emplace_back("antialias", "false");
        list.emplace_back("style", style);
        return list;
    };
    // Joined in this order the corners cross over themselves, since (1, 0) is followed by (0, 1).
    // The expected list keeps the crossing, so reordering the corners around the square would
    // fail.
    const F square{.corners = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    F square_half = square, square_thick = square;
    // The threshold itself still counts as thin: 0.5 keeps the thin style, while 1 gives the
    // normal one.
    square_half.thickness = 0.5;
    square_thick.thickness = 1;
    // Zero y values read "-0" because the sign is flipped on the double and the text keeps
    // negative zero.
    const std::vector<std::string> square_xy = {"0", "-0", "1", "-0", "0", "-1", "1", "-1"};
    check_rows<F>(write_solid, "polygon",
                  {
                      {"unit square, zigzag kept", square, polygon(square_xy, THIN)},
                      {"thickness at the threshold", square_half, polygon(square_xy, THIN)},
                      {"thickness 1", square_thick, polygon(square_xy, NORMAL)},
                      {"triangle", F{.corners = {{0, 0}, {4, 0}, {2, 3}, {2, 3}}},
                       polygon({"0", "-0", "4", "-0", "2", "-3", "2", "-3"}, THIN)},
                      {"fourth corner omitted", F{.corners = {{0, 0}, {4, 0}, {2, 3}}},
                       polygon({"0", "-0", "4", "-0", "2", "-3", "0", "-0"}, THIN)},
                  });
}
