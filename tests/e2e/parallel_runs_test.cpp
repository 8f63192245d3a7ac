// Runs started side by side with one shared output, as `xargs -P` starts them: each run's
// lines arrive together, never mixed with another run's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <unistd.h>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;

TEST(ParallelRuns, EachRunsLinesStayTogetherOnASharedLog) {
    constexpr int RUNS = 16;
    ScratchDir dir;
    // Enough entities that a run spends a while between its first line and its report; all
    // unsupported, so each run also warns that its element is empty.
    Pairs points(4000, {0, "POINT"});
    std::string drawing = entities_dxf(points);
    std::vector<std::string> expected;
    for (int i = 0; i < RUNS; ++i) {
        expected.push_back("d" + std::to_string(10 + i));
        write_file(dir / (expected.back() + ".dxf"), drawing);
    }
    int log = ::open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0);
    RunOptions on_log;
    on_log.shared_output_fd = log;
    std::vector<Child> started;
    for (const std::string& name : expected)
        started.push_back(start_quillmark({name + ".dxf"}, dir.path, on_log));
    ::close(log);
    for (Child& child : started) {
        RunResult r = wait_quillmark(child);
        EXPECT_TRUE(r.exited && r.status == 0) << r.status;
    }

    // The log is the runs' blocks one after another, each whole, in any order.
    static const std::regex BLOCK(
        "Warning: (d[0-9]+)\\.dxf: the element is empty: nothing in the drawing could be "
        "converted\n"
        "\\1\\.dxf loaded\\.\\.\\.\n\\1\\.elmt was created\\.\\.\\. \n"
        "Now converting \\1\\.dxf\\.\\.\\.\nConversion complete!\n\nSTATS\n~+\n"
        "(?:[A-Za-z ]+: [0-9]+\n){9}Currently Unsupported: 4000\n\nTime Elapsed: [0-9]+ ms\n");
    std::string text = read_file(dir / "log");
    std::vector<std::string> seen;
    auto at = text.cbegin();
    std::smatch block;
    while (at != text.cend() && std::regex_search(at, text.cend(), block, BLOCK,
                                                  std::regex_constants::match_continuous)) {
        seen.push_back(block[1]);
        at = block[0].second;
    }
    auto whole = static_cast<size_t>(at - text.cbegin());
    EXPECT_EQ(whole, text.size()) << "not a whole block at byte " << whole << " of:\n" << text;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
}
