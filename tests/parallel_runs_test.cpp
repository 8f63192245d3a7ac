// Runs started side by side with one shared output, as `xargs -P` starts them: each run's
// lines arrive together, never mixed with another run's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

using namespace qm::test;

namespace {

// Starts the program in `cwd` with standard output and standard error both on `fd`.
pid_t start_on(int fd, const std::string& drawing, const std::filesystem::path& cwd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::string program = QUILLMARK_BINARY, arg = drawing;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "posix_spawn failed";
    return rc == 0 ? pid : -1;
}

} // namespace

TEST(ParallelRuns, EachRunsLinesStayTogetherOnASharedLog) {
    constexpr int RUNS = 16;
    ScratchDir dir;
    // Enough entities that a run spends a while between its first line and its report; all
    // unsupported, so each run also warns that its element is empty.
    std::vector<std::pair<int, std::string>> points(4000, {0, "POINT"});
    std::string drawing = entities_dxf(points);
    std::vector<std::string> expected;
    for (int i = 0; i < RUNS; ++i) {
        expected.push_back("d" + std::to_string(10 + i));
        write_file(dir / (expected.back() + ".dxf"), drawing);
    }
    int log = ::open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0);
    std::vector<pid_t> started;
    for (const std::string& name : expected)
        started.push_back(start_on(log, name + ".dxf", dir.path));
    ::close(log);
    for (pid_t pid : started) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // The log is the runs' blocks one after another, each whole, in any order.
    static const std::regex BLOCK(
        "Warning: the element is empty: nothing in the drawing could be converted\n"
        "(d[0-9]+)\\.dxf loaded\\.\\.\\.\n\\1\\.elmt was created\\.\\.\\. \n"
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
