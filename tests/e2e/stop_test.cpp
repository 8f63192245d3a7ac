// Runs that stop early, for want of memory or by a signal, leave no file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

const std::string OLD = "an earlier run's element file";

// About 19 MB of text that takes ten times that once loaded and converted.
std::string many_lines() {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 400000; ++i)
        text += "0\nLINE\n10\n" + std::to_string(i) + "\n20\n1.5\n11\n2.5\n21\n" +
                std::to_string(i) + "\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

bool has_staging_file(const ScratchDir& dir) {
    for (const std::string& name : dir.entries())
        if (name.starts_with(".quillmark-")) return true;
    return false;
}

} // namespace

TEST(Stop, OutOfMemoryIsAFatalStopThatLeavesNothing) {
    if (built_with_address_sanitizer())
        GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
    RunOptions limited;
    limited.address_space_limit = 48ull << 20;
    // The address space is capped once the named staging file exists.
    RunOptions squeezed;
    squeezed.env = {"NO_TMPFILE_SQUEEZE=1"};
    squeezed.without_tmpfile = true;
    struct Case {
        const char* what;
        RunOptions options;
    };
    const Case cases[] = {
        {"while loading", limited},
        {"while converting, beside a named staging file", squeezed},
    };
    const std::string drawing = many_lines();
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir / "pump.dxf", drawing);
        write_file(dir / "pump.elmt", OLD);
        RunResult r = run_quillmark({"pump.dxf"}, dir.path, c.options);
        EXPECT_TRUE(r.exited) << c.what << ": ended by signal " << r.status;
        EXPECT_EQ(r.status, 101) << c.what;
        EXPECT_EQ(r.err, "Error: out of memory\n") << c.what;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pump.dxf", "pump.elmt"})) << c.what;
        EXPECT_EQ(read_file(dir / "pump.elmt"), OLD) << c.what;
    }
}

// Where the file system has no anonymous files, the staging file has a name from the start;
// an interrupted run removes it and still ends by the signal, as a shell expects.
TEST(Stop, SignalRemovesTheNamedStagingFile) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ScratchDir dir;
        write_file(dir / "pump.dxf", entities_dxf({{0, "POINT"}}));
        write_file(dir / "pump.elmt", OLD);
        // The run blocks on its full standard output right after the staging file is made,
        // until the signal comes.
        RunOptions options;
        options.without_tmpfile = true;
        options.stdout_room = std::string("pump.dxf loaded...\n").size();
        Child child = start_quillmark({"pump.dxf"}, dir.path, options);
        bool staged = false;
        for (int wait = 0; wait < 10000 && !staged; ++wait) {
            staged = has_staging_file(dir);
            if (!staged) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(staged) << signal_number;
        ::kill(child.pid, signal_number);
        RunResult r = wait_quillmark(child);
        EXPECT_FALSE(r.exited) << signal_number << ": exited with " << r.status << ", " << r.err;
        EXPECT_EQ(r.status, 128 + signal_number);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"pump.dxf", "pump.elmt"}))
            << signal_number;
        EXPECT_EQ(read_file(dir / "pump.elmt"), OLD);
    }
}
