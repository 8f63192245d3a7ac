/*
 * Runs the built program on two drawings of polylines and splines, then checks the element, the
 * counts and the warnings. The first drawing is a fixture whose element is compared whole, once as
 * a file and once from standard output; the second is written inline and holds splines that must
 * be dropped without failing the run. Each test works in its own ScratchDir, and report_with
 * builds the block of counts that both search for in the report.
 */
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

namespace {

// Kinds that these drawings do not convert are fixed at 0, so one stray circle or line makes the
// search fail. The newline at the end keeps a count of 1 from matching 12.
std::string report_with(std::uint32_t splines, std::uint32_t polylines, std::uint32_t lw_polylines,
                        std::uint32_t unsupported) {
    return "Circles: 0\nLines: 0\nArcs: 0\nSplines: " + std::to_string(splines) +
           "\nTexts: 0\nEllipses: 0\nPolylines: " + std::to_string(polylines) +
           "\nLwPolylines: " + std::to_string(lw_polylines) +
           "\nSolids: 0\nCurrently Unsupported: " + std::to_string(unsupported) + "\n";
}

} // namespace

TEST(GoldenPoly, PolylinesAndSplinesOfEveryKindInBothModes) {
    ScratchDir dir;
    write_file(dir / "golden_poly.dxf", read_file(fixture_path("golden_poly.dxf")));
    std::string expected = mask_uuid(read_file(fixture_path("golden_poly.elmt")));
    // An empty fixture would equal an empty output, so the comparisons below need this check
    // first.
    ASSERT_FALSE(expected.empty());
    const std::string warning = "Warning: golden_poly.dxf: SPLINE skipped: Invalid number of "
                                "knots, got 6, expected 7 (handle 36)\n";

    RunResult file_mode = run_quillmark({"golden_poly.dxf"}, dir.path);
    ASSERT_EQ(file_mode.status, 0) << file_mode.err;
    EXPECT_EQ(mask_uuid(read_file(dir / "golden_poly.elmt")), expected);
    EXPECT_EQ(file_mode.err, warning);
    EXPECT_NE(file_mode.out.find(report_with(6, 1, 1, 1)), std::string::npos) << file_mode.out;

    // With -v standard output must be the element and nothing else, so neither the report nor the
    // warning may appear there.
    RunResult stdout_mode = run_quillmark({"golden_poly.dxf", "-v"}, dir.path);
    ASSERT_EQ(stdout_mode.status, 0) << stdout_mode.err;
    EXPECT_EQ(mask_uuid(stdout_mode.out), expected);
    EXPECT_EQ(stdout_mode.err, warning);
}

TEST(GoldenPoly, SplinesThatCannotBeConvertedAreLeftOut) {
    ScratchDir dir;
    // The second spline has 6 knots for 3 control points of degree 2, the 3 + 2 + 1 it needs, so
    // only its values can rule it out: 1.7e308 - (-1.7e308) is past the largest double, about
    // 1.8e308.
    write_file(dir / "broken.dxf", entities_dxf({
                                       // fit points only, no handle
                                       {0, "SPLINE"},
                                       {71, "3"},
                                       {11, "0"},
                                       {21, "0"},
                                       {31, "0"},
                                       {11, "5"},
                                       {21, "5"},
                                       {31, "0"},
                                       // knots so far apart that their differences overflow
                                       {0, "SPLINE"},
                                       {5, "4D"},
                                       {71, "2"},
                                       {40, "-1.7e308"},
                                       {40, "-1.7e308"},
                                       {40, "1e308"},
                                       {40, "1.1e308"},
                                       {40, "1.7e308"},
                                       {40, "1.7e308"},
                                       {10, "0"},
                                       {20, "0"},
                                       {30, "0"},
                                       {10, "1"},
                                       {20, "1"},
                                       {30, "0"},
                                       {10, "2"},
                                       {20, "0"},
                                       {30, "0"},
                                       {0, "LWPOLYLINE"},
                                       {10, "1"},
                                       {20, "2"},
                                   }));
    RunResult run = run_quillmark({"broken.dxf"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Warning: broken.dxf: SPLINE skipped: Too few control points for curve\n"
                       "Warning: broken.dxf: SPLINE skipped: a value is out of range\n");
    // Both skipped splines count as unsupported, not as splines, while the LWPOLYLINE with its
    // single vertex still counts as converted.
    EXPECT_NE(run.out.find(report_with(0, 0, 1, 2)), std::string::npos) << run.out;
    std::string written = read_file(dir / "broken.elmt");
    // The first and the last match coincide, so no second polygon was written for a dropped
    // spline.
    EXPECT_EQ(written.find("<polygon x1"), written.rfind("<polygon x1"));
}
