// A drawing with paper space beside model space, a table and meshes, converted as a user runs
// it: what each run's report counts and what the full conversion's element holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(FullModelSpace, PaperSpaceIsHiddenTablesAndMeshesAreDrawn) {
    ScratchDir dir;
    write_file(dir / "model_space.dxf", read_file(fixture_path("model_space.dxf")));
    struct Case {
        std::vector<std::string> args;
        std::string counts;
    };
    const Case cases[] = {
        // A line in each space, a reference to an inactive layout's block, a table of two
        // lines, a 2 x 2 polygon mesh, a polyface triangle with a hidden edge and a 3DSOLID.
        {{"model_space.dxf", "--full"},
         "Circles: 0\nLines: 1\nArcs: 0\nSplines: 0\nTexts: 0\nEllipses: 0\nPolylines: 2\n"
         "LwPolylines: 0\nSolids: 0\nInserts: 0\nMTexts: 0\nHatches: 0\nDimensions: 0\n"
         "Leaders: 0\nAttributes: 0\nTraces: 0\n3DFaces: 0\nPoints: 0\nTables: 1\nHidden: 2\n"
         "Currently Unsupported: 1\nPrimitives: 8\n"},
        // The default run as it always was: both lines, the meshes as open polygons.
        {{"model_space.dxf"},
         "Circles: 0\nLines: 2\nArcs: 0\nSplines: 0\nTexts: 0\nEllipses: 0\nPolylines: 2\n"
         "LwPolylines: 0\nSolids: 0\nCurrently Unsupported: 2\n"},
    };
    for (const Case& t : cases) {
        RunResult run = run_quillmark(t.args, dir.path);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("STATS\n~~~~~~~~~~~~~~~\n" + t.counts), std::string::npos)
            << run.out;
    }
    RunResult shown = run_quillmark({"model_space.dxf", "--full", "-v"}, dir.path);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(occurrences(shown.out, "<ellipse"), 0u); // the paper layout's circle
    EXPECT_EQ(occurrences(shown.out, "<line"), 3u);
    // The mesh's two rows and two columns, and the triangle's two visible edges in one piece.
    EXPECT_EQ(occurrences(shown.out, "<polygon"), 5u);
    EXPECT_EQ(occurrences(shown.out, "closed=\"true\""), 0u);
}
