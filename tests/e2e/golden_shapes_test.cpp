// End to end: a drawing of lines, circles, arcs, ellipses, texts and solids with the edge cases
// of their writers, against an element file checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

namespace {

// In the order of the skipped shapes, and compared as the whole of standard error, so an extra or
// a missing warning fails both modes. Skipped shapes count as unsupported, so these four are among
// the 6 in the report.
const std::string OUT_OF_RANGE_WARNINGS =
    "Warning: golden_shapes.dxf: CIRCLE skipped: a value is out of range\n"
    "Warning: golden_shapes.dxf: ARC skipped: a value is out of range\n"
    "Warning: golden_shapes.dxf: ARC skipped: a value is out of range\n"
    "Warning: golden_shapes.dxf: ELLIPSE skipped: a value is out of range\n";

// The elapsed time differs from run to run, so "Time Elapsed: 12 ms" becomes "Time Elapsed: T ms"
// and the rest of the report can be compared exactly. Only whole milliseconds match.
std::string without_elapsed_time(const std::string& out) {
    return std::regex_replace(out, std::regex("Time Elapsed: [0-9]+ ms"), "Time Elapsed: T ms");
}

} // namespace

TEST(GoldenShapes, FileModeMatchesTheCheckedElement) {
    ScratchDir dir;
    write_file(dir / "golden_shapes.dxf", read_file(fixture_path("golden_shapes.dxf")));
    RunResult run = run_quillmark({"golden_shapes.dxf"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    // Only the program's output is masked here: the fixture must already hold the text that
    // mask_uuid puts in place of an identifier.
    EXPECT_EQ(mask_uuid(read_file(dir / "golden_shapes.elmt")),
              read_file(fixture_path("golden_shapes.elmt")));
    EXPECT_EQ(run.err, OUT_OF_RANGE_WARNINGS);
    // The whole output is compared, so the order of the progress lines and the blank lines around
    // the counts are fixed too.
    EXPECT_EQ(without_elapsed_time(run.out), "golden_shapes.dxf loaded...\n"
                                             "golden_shapes.elmt was created... \n"
                                             "Now converting golden_shapes.dxf...\n"
                                             "Conversion complete!\n"
                                             "\n"
                                             "STATS\n"
                                             "~~~~~~~~~~~~~~~\n"
                                             "Circles: 4\n"
                                             "Lines: 5\n"
                                             "Arcs: 11\n"
                                             "Splines: 0\n"
                                             "Texts: 27\n"
                                             "Ellipses: 6\n"
                                             "Polylines: 0\n"
                                             "LwPolylines: 0\n"
                                             "Solids: 5\n"
                                             "Currently Unsupported: 6\n"
                                             "\n"
                                             "Time Elapsed: T ms\n");
}

TEST(GoldenShapes, StdoutModeMatchesTheCheckedElement) {
    ScratchDir dir;
    write_file(dir / "golden_shapes.dxf", read_file(fixture_path("golden_shapes.dxf")));
    RunResult run = run_quillmark({"golden_shapes.dxf", "-v"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    // The element must be all of standard output: a progress line or a count mixed into it would
    // break the match.
    EXPECT_EQ(mask_uuid(run.out), read_file(fixture_path("golden_shapes.elmt")));
    EXPECT_EQ(run.err, OUT_OF_RANGE_WARNINGS);
    // The drawing is still alone in the folder, so this mode left no element file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"golden_shapes.dxf"});
}

// A radius of 1e308 is finite, but its double is not: the editor cannot open an element with
// "inf" in it, so the circle is left out and counted as unsupported. The warnings name the
// drawing as it was given.
TEST(OutOfRangeGuard, OverflowingCircleIsLeftOut) {
    // The run starts in the parent folder, which shows that the element goes beside the drawing in
    // parts and not into the working folder.
    ScratchDir dir;
    std::filesystem::create_directory(dir / "parts");
    write_file(dir / "parts" / "huge.dxf",
               entities_dxf({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e308"}}));
    RunResult run = run_quillmark({"parts/huge.dxf"}, dir.path);
    ASSERT_EQ(run.status, 0) << run.err;
    // The circle was the only shape, so a second warning about the empty result follows the first,
    // and the run still ends with status 0.
    EXPECT_EQ(run.err, "Warning: parts/huge.dxf: CIRCLE skipped: a value is out of range\n" +
                           empty_warning("parts/huge.dxf"));
    EXPECT_NE(run.out.find("Circles: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Currently Unsupported: 1\n"), std::string::npos) << run.out;
    std::string element = read_file(dir / "parts" / "huge.elmt");
    EXPECT_EQ(element.find("<ellipse"), std::string::npos);
    // A self-closed description is one without any shapes in it, so the element is written even
    // when nothing could be converted.
    EXPECT_NE(element.find("\t<description />\n"), std::string::npos) << element;
}
