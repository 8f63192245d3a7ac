// A folder as the drawing: every drawing below it converted into a mirrored tree, a summary
// line, a contact sheet with --svg, and usage errors that stop the run before anything is made.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run_program.h"
#include "test_support.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

struct PipedRun {
    int status = -1;
    std::string err;
};

// Standard error through a pipe, as a script or a build log reads it; standard output into
// stdout.txt beside the tree. The scratch paths need no quoting beyond the quotes given.
PipedRun run_piped(const std::string& args, const fs::path& cwd) {
    std::string command = "cd '" + cwd.string() + "' && exec '" QUILLMARK_BINARY "' " + args +
                          " 2>&1 >stdout.txt </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "popen failed";
        return {};
    }
    PipedRun run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.err.append(buffer, n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Standard error on a terminal (a pseudo-terminal the test reads), standard output to
// /dev/null; what the terminal was given.
std::string run_on_terminal(const std::vector<std::string>& args, const fs::path& cwd) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    std::string slave_name = ::ptsname(master);
    std::vector<std::string> argv_s = {QUILLMARK_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        int null = ::open("/dev/null", O_RDWR);
        if (slave < 0 || null < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(slave, 2);
        ::close(master);
        ::alarm(60); // a run that hangs ends, and the test with it
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string got;
    char buffer[4096];
    // Once the last holder of the terminal's other end closes it, a read fails with EIO.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << got;
    return got;
}

// Every file and folder below `top`, as paths relative to it.
std::set<std::string> tree(const fs::path& top) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(top))
        paths.insert(fs::relative(entry.path(), top).string());
    return paths;
}

std::string last_line(const std::string& text) {
    std::string body = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
    return body.substr(body.rfind('\n') + 1);
}

size_t warning_lines(const std::string& text) {
    size_t count = text.starts_with("Warning:") ? 1 : 0;
    for (size_t at = text.find("\nWarning:"); at != std::string::npos;
         at = text.find("\nWarning:", at + 1))
        ++count;
    return count;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Good drawings nested and with names that need escaping, one that cannot be loaded, one whose
// element another drawing already claims, and files that are no drawings.
void make_library(const fs::path& lib) {
    fs::create_directories(lib / "relays/nested");
    fs::create_directories(lib / "two words");
    fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", lib / "lamp.dxf");
    fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", lib / "lamp.DXB");
    fs::copy_file(fixture_path("golden_shapes.dxf"), lib / "relays/nested/shapes.dxf");
    fs::copy_file(fixture_path("golden_poly.dxf"), lib / "two words/poly & co.DXF");
    write_file(lib / "relays/broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n");
    write_file(lib / "notes.txt", "Relays of the left cabinet\n");
    // Neither is walked: a link back up would loop, a pipe would never end.
    fs::create_directory_symlink("..", lib / "relays/up");
    ASSERT_EQ(::mkfifo((lib / "pipe.dxf").c_str(), 0600), 0);
}

} // namespace

TEST(LibraryRun, MirroredTreeWithPicturesSheetAndSummary) {
    ScratchDir dir;
    make_library(dir / "lib");
    std::set<std::string> drawings = tree(dir / "lib");
    PipedRun run = run_piped("lib --output=out --svg --fit --quiet --jobs=2", dir.path);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_file(dir / "stdout.txt"), "") << "--quiet drops the reports";
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress line in a pipe";
    EXPECT_NE(run.err.find("Error: lib/relays/broken.dxf: ParseFloatError("), std::string::npos);
    EXPECT_NE(run.err.find("Error: lib/lamp.dxf: not converted: out/lamp.elmt is written for "
                           "lib/lamp.DXB\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(last_line(run.err), "Converted 3 of 5 drawings; 2 failed (listed above); " +
                                      std::to_string(warning_lines(run.err)) + " warnings");
    EXPECT_GT(warning_lines(run.err), 1u);

    EXPECT_EQ(tree(dir / "lib"), drawings) << "the drawings' tree is left as it was";
    EXPECT_EQ(
        tree(dir / "out"),
        (std::set<std::string>{"index.html", "lamp.elmt", "lamp.svg", "relays", "relays/nested",
                               "relays/nested/shapes.elmt", "relays/nested/shapes.svg", "two words",
                               "two words/poly & co.elmt", "two words/poly & co.svg"}));
    // Each element is the single run's with the same options, named after its file.
    RunResult single = run_quillmark(
        {"lib/relays/nested/shapes.dxf", "--fit", "--name=shapes", "--output=single.elmt"},
        dir.path);
    ASSERT_EQ(single.status, 0);
    EXPECT_EQ(mask_uuid(read_file(dir / "out/relays/nested/shapes.elmt")),
              mask_uuid(read_file(dir / "single.elmt")));

    std::string sheet = read_file(dir / "out/index.html");
    EXPECT_EQ(occurrences(sheet, "<img "), 3u);
    EXPECT_NE(sheet.find("<img src=\"two%20words/poly%20%26%20co.svg\""), std::string::npos);
    EXPECT_NE(sheet.find("<figcaption>two words/poly &amp; co.DXF</figcaption>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<img src=\"relays/nested/shapes.svg\""), std::string::npos);
    EXPECT_EQ(occurrences(sheet, "<figure class=\"failed\">"), 2u);
    EXPECT_NE(sheet.find("<figcaption>relays/broken.dxf</figcaption><p class=\"error\">Error: "
                         "lib/relays/broken.dxf: ParseFloatError(invalid number &quot;abc&quot;"),
              std::string::npos)
        << sheet;

    // Run again: the sheet it wrote is replaced.
    EXPECT_EQ(run_piped("lib --output=out --svg --quiet", dir.path).status, 1);
}

TEST(LibraryRun, BesideEachDrawingWithReports) {
    ScratchDir dir;
    fs::create_directories(dir / "lib/sub");
    fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", dir / "lib/lamp.dxf");
    fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", dir / "lib/sub/lamp 2.dxf");
    RunResult r = run_quillmark({"lib"}, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Converted 2 of 2 drawings; none failed; no warnings\n");
    EXPECT_NE(r.out.find("lib/lamp.dxf loaded...\n"), std::string::npos);
    EXPECT_NE(r.out.find("lib/sub/lamp 2.dxf loaded...\n"), std::string::npos);
    EXPECT_EQ(tree(dir / "lib"), (std::set<std::string>{"lamp.dxf", "lamp.elmt", "sub",
                                                        "sub/lamp 2.dxf", "sub/lamp 2.elmt"}));
    EXPECT_NE(read_file(dir / "lib/sub/lamp 2.elmt").find("<name lang=\"en\">lamp 2</name>"),
              std::string::npos);
}

TEST(LibraryRun, ProgressLineOnlyOnATerminal) {
    ScratchDir dir;
    fs::create_directories(dir / "lib/sub");
    fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", dir / "lib/lamp.dxf");
    fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", dir / "lib/sub/lamp.dxf");
    std::string screen = run_on_terminal({"lib", "--jobs=1"}, dir.path);
    EXPECT_NE(screen.find("\rConverting: 0 of 2 drawings done\x1b[K"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\rConverting: 2 of 2 drawings done\x1b[K"), std::string::npos);
    // The line is cleared before the summary takes its place.
    EXPECT_TRUE(screen.ends_with("\r\x1b[KConverted 2 of 2 drawings; none failed; no warnings\r\n"))
        << screen;
}

TEST(LibraryRun, UsageErrorsStopBeforeAnythingIsMade) {
    const std::vector<std::string> cases[] = {
        {"--jobs=0"},
        {"--jobs=many"},
        {"--jobs"},
        {"--jobs=2", "--jobs=3"},
        {"--svg=pic.svg"},
        {"--quiet=yes"},
        {"-v"},
        {"stray.dxf"},
        {"--scale=abc"},
        {"--output="},
        {"--output=lib/lamp.dxf"},
        {"--timeout=0"},
        {"--svg", "--output=foreign"},
        // A value as the next argument is never an option.
        {"--output", "--quiet"},
        {"--scale", "--fit"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.front());
        ScratchDir dir;
        fs::create_directories(dir / "lib");
        fs::copy_file(QUILLMARK_EXAMPLES "/lamp.dxf", dir / "lib/lamp.dxf");
        fs::create_directories(dir / "foreign");
        write_file(dir / "foreign/index.html", "<!DOCTYPE html><p>my own page</p>\n");
        std::vector<std::string> args = {"lib"};
        args.insert(args.end(), options.begin(), options.end());
        RunResult r = run_quillmark(args, dir.path);
        EXPECT_EQ(r.status, 101);
        EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
        EXPECT_EQ(occurrences(r.err, "\n"), 2u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(tree(dir.path),
                  (std::set<std::string>{"foreign", "foreign/index.html", "lib", "lib/lamp.dxf"}));
    }
}
