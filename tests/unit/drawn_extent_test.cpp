#include "drawn_extent.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "dxf/reader.h"
#include "full_plan.h"

namespace qm {
namespace {

std::string block(const std::string& name, const std::string& content) {
    return "0\nBLOCK\n2\n" + name + "\n10\n0\n20\n0\n" + content + "0\nENDBLK\n";
}

std::string drawing(const std::string& layers, const std::string& blocks,
                    const std::string& entities) {
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers +
           "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + blocks +
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// A vertical line of length 1 at x.
std::string line_at(const std::string& x, const std::string& extra = "") {
    return "0\nLINE\n8\n0\n" + extra + "10\n" + x + "\n20\n0\n11\n" + x + "\n21\n1\n";
}

double drawn_side(const std::string& bytes) {
    dxf::LoadResult loaded = dxf::load_drawing_from_bytes(bytes);
    const auto* read = std::get_if<dxf::DxfDrawing>(&loaded);
    if (read == nullptr) {
        ADD_FAILURE() << dxf::describe(std::get<dxf::Error>(loaded));
        return -1;
    }
    auto plan = plan_full_conversion(*read, DEFAULT_MAX_PRIMITIVES);
    if (const auto* refused = std::get_if<std::string>(&plan)) {
        ADD_FAILURE() << *refused;
        return -1;
    }
    return std::get<FullPlan>(plan).drawn_side;
}

TEST(DrawnExtent, CurvesByTheirExtremesBlocksAsPlacedHiddenLeftOut) {
    const std::string frozen = "0\nLAYER\n2\nICE\n70\n1\n";
    struct Case {
        std::string name;
        std::string layers, blocks, entities;
        double side;
    };
    const Case cases[] = {
        {"nothing drawn", "", "", "", 0},
        {"two lines", "", "", line_at("0") + line_at("100"), 100},
        // Its vertices 10 apart; its arc of bulge 1000 all but a circle of radius 2500.0025.
        {"a bulge's arc, not its vertices", "", "",
         "0\nLWPOLYLINE\n8\n0\n90\n2\n10\n0\n20\n0\n42\n1000\n10\n10\n20\n0\n", 5000.005},
        // 45 to 135 degrees of radius 10: x within ±7.07, not the circle's ±10.
        {"an arc over its sweep", "", "", "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n45\n51\n135\n",
         14.142136},
        // A line scaled to 50 long and turned to run along X; three copies 200 apart along the
        // turned X axis, which points down: 50 wide, 400 tall.
        {"an array reference of a scaled, turned block", "", block("B", line_at("0")),
         "0\nINSERT\n8\n0\n2\nB\n10\n100\n20\n0\n41\n1\n42\n50\n50\n-90\n70\n3\n44\n200\n", 400},
        {"frozen, paper space and missing blocks draw nothing", frozen, "",
         line_at("0") + line_at("10") + line_at("1000", "8\nICE\n") + line_at("-1000", "67\n1\n") +
             "0\nINSERT\n8\n0\n2\nNONE\n10\n5000\n20\n0\n",
         10},
        // A refers to B at 10, B back to A: the cycle is cut where the walk cuts it.
        {"nested blocks and a cycle", "",
         block("A", line_at("0") + "0\nINSERT\n8\n0\n2\nB\n10\n10\n20\n0\n") +
             block("B", line_at("0") + "0\nINSERT\n8\n0\n2\nA\n10\n5\n20\n0\n"),
         "0\nINSERT\n8\n0\n2\nA\n10\n0\n20\n0\n", 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(drawn_side(drawing(c.layers, c.blocks, c.entities)), c.side, 1e-5) << c.name;
}

} // namespace
} // namespace qm
