/*
 * Converts the sample lamp drawing twice in one directory, first to a file and then to standard
 * output, and requires both elements to be non-empty and equal once mask_uuid has been applied.
 */
#include <gtest/gtest.h>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

TEST(Smoke, ConvertsTheSampleInBothModes) {
    ScratchDir dir;
    write_file(dir / "lamp.dxf", read_file(std::string(QUILLMARK_EXAMPLES) + "/lamp.dxf"));
    RunResult file_mode = run_quillmark({"lamp.dxf"}, dir.path);
    ASSERT_EQ(file_mode.status, 0) << file_mode.err;
    std::string written = mask_uuid(read_file(dir / "lamp.elmt"));
    ASSERT_FALSE(written.empty());

    RunResult stdout_mode = run_quillmark({"lamp.dxf", "-v"}, dir.path);
    ASSERT_EQ(stdout_mode.status, 0) << stdout_mode.err;
    EXPECT_EQ(mask_uuid(stdout_mode.out), written);
}
