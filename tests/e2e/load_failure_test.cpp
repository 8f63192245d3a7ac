// Runs whose drawing cannot be loaded: one line, exit status 1, nothing left behind.
#include <gtest/gtest.h>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

TEST(TextReader, CutFileFailsTheRunAndCreatesNothing) {
    ScratchDir dir;
    // The LINE is complete, but no ENDSEC or EOF follows, so the reader runs out of input where it
    // expects another group.
    write_file(dir / "cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n");
    RunResult run = run_quillmark({"cut.dxf"}, dir.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: cut.dxf: UnexpectedEndOfInput\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"cut.dxf"});
}

TEST(TextReader, MissingFileIsAnInputOutputError) {
    ScratchDir dir;
    RunResult run = run_quillmark({"absent.dxf"}, dir.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: absent.dxf: IoError(No such file or directory (os error 2))\n");
    EXPECT_TRUE(dir.entries().empty());
}

TEST(InputForm, EndlessDeviceFailsTheRunAtOnce) {
    ScratchDir dir;
    // The device never ends and never gives a line break, so the reader has to reject the first
    // group code from a bounded number of bytes; waiting for a full line would hang the test.
    RunResult run = run_quillmark({"/dev/zero"}, dir.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The run's line names the drawing before the reader's description.
    EXPECT_TRUE(
        run.err.starts_with("Error: /dev/zero: ParseIntError(invalid group code \"\\x00\\x00"))
        << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_TRUE(dir.entries().empty());
}

// The full conversion reads what a tolerant CAD reader mends and says so; the default run
// refuses the same drawing.
TEST(TextReader, MissingEndsecRefusedByDefaultMendedByTheFullConversion) {
    ScratchDir dir;
    write_file(dir / "open.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n11\n2\n0\nEOF\n");
    RunResult plain = run_quillmark({"open.dxf"}, dir.path);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, "Error: open.dxf: UnexpectedCodePair(0/\"EOF\", expected 0/entity-type or "
                         "0/ENDSEC, line 11)\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"open.dxf"});
    RunResult full = run_quillmark({"open.dxf", "--full"}, dir.path);
    EXPECT_EQ(full.status, 0);
    EXPECT_NE(full.err.find("ENDSEC missing: section \"ENTITIES\" ends at line 11\n"),
              std::string::npos)
        << full.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "open.elmt"));
}
