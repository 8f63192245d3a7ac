// End-to-end runs of the built program in a scratch folder.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "run_options.h"
#include "run_program.h"
#include "test_support.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// The report without its last line, whose millisecond count varies.
std::string report(unsigned unsupported) {
    // The other counts are fixed at 0, so this fits only drawings whose entities are all
    // unsupported or skipped. The text ends after the "Currently Unsupported" line; the blank line
    // that follows in a real run is cut off by without_time together with the time line.
    return "Conversion complete!\n\nSTATS\n~~~~~~~~~~~~~~~\n"
           "Circles: 0\nLines: 0\nArcs: 0\nSplines: 0\nTexts: 0\nEllipses: 0\nPolylines: 0\n"
           "LwPolylines: 0\nSolids: 0\nCurrently Unsupported: " +
           std::to_string(unsupported) + "\n";
}

// The whole file-mode output as without_time leaves it: three progress lines, then the report.
// `base` is the output path without ".elmt", and the space after "created..." is part of the
// expected text.
std::string file_mode_output(const std::string& input, const std::string& base,
                             unsigned unsupported) {
    return input + " loaded...\n" + base + ".elmt was created... \nNow converting " + input +
           "...\n" + report(unsupported);
}

// Checks and removes the "Time Elapsed" line that ends a file-mode run.
std::string without_time(const std::string& out) {
    // The leading line feed is the blank line before the time line, not the end of the report's
    // last line. Cutting at the match therefore keeps the line feed that report() ends with.
    static const std::regex TIME("\nTime Elapsed: [0-9]+ ms\n$");
    std::smatch m;
    if (!std::regex_search(out, m, TIME)) {
        ADD_FAILURE() << "no time line at the end of:\n" << out;
        // The failure is already recorded; returning the text whole lets the caller's comparison
        // show what was printed.
        return out;
    }
    return out.substr(0, static_cast<size_t>(m.position(0)));
}

// A POINT is counted as unsupported and draws nothing, so this gives a loadable drawing with an
// empty element and a known count of n. With n = 0 the ENTITIES section is empty.
std::string points(int n) {
    Pairs pairs;
    for (int i = 0; i < n; ++i) pairs.push_back({0, "POINT"});
    return entities_dxf(pairs);
}

// Vectors compare position by position, so the expected names are sorted here and a test may list
// them in any order.
std::vector<std::string> names(std::initializer_list<std::string> list) {
    std::vector<std::string> v(list);
    std::sort(v.begin(), v.end());
    return v;
}

const std::string USAGE_LINE = "Usage: quillmark <drawing.dxf> [--option...] [-v]\n";

// Runs the program with the given standard descriptors closed.
RunResult run_with_closed(const std::vector<std::string>& args, const fs::path& cwd,
                          std::initializer_list<int> closed) {
    auto is_closed = [&](int fd) {
        return std::find(closed.begin(), closed.end(), fd) != closed.end();
    };
    RunOptions options;
    options.stdin_closed = is_closed(0);
    if (is_closed(1)) options.stdout_to = Stdout::Closed;
    options.stderr_closed = is_closed(2);
    return run_quillmark(args, cwd, options);
}

// Runs the program with standard output on /dev/full or on a pipe whose reader is gone.
RunResult run_with_broken_stdout(const std::vector<std::string>& args, const fs::path& cwd,
                                 Stdout broken, const std::vector<std::string>& env = {}) {
    RunOptions options;
    options.env = env;
    options.stdout_to = broken;
    return run_quillmark(args, cwd, options);
}

} // namespace

TEST(Cli, FileMode) {
    ScratchDir dir, tmp;
    write_file(dir / "pump.dxf", points(2));
    RunResult r = run_quillmark({"pump.dxf"}, dir.path, {"TMPDIR=" + tmp.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, empty_warning("pump.dxf"));
    EXPECT_EQ(without_time(r.out), file_mode_output("pump.dxf", "pump", 2));
    EXPECT_EQ(dir.entries(), names({"pump.dxf", "pump.elmt"}));
    EXPECT_EQ(mask_uuid(read_file(dir / "pump.elmt")), empty_document("pump"));
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{}); // the temporary file is gone
}

TEST(Cli, StdoutMode) {
    ScratchDir dir, tmp;
    write_file(dir / "pump.dxf", points(2));
    RunResult r = run_quillmark({"pump.dxf", "-v"}, dir.path, {"TMPDIR=" + tmp.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, empty_warning("pump.dxf"));
    EXPECT_EQ(mask_uuid(r.out), empty_document("pump"));
    EXPECT_EQ(dir.entries(), names({"pump.dxf"}));
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{});

    // Every run draws a new identifier.
    RunResult again = run_quillmark({"pump.dxf", "-v"}, dir.path);
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(mask_uuid(again.out), empty_document("pump"));
    EXPECT_NE(again.out, r.out);
}

TEST(Cli, ReportShape) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(0));
    RunResult r = run_quillmark({"pump.dxf"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // Each pass takes the text up to the next line feed and moves `start` past it. Text after the
    // last line feed would not become a line, which is why `start` is compared with the size
    // afterwards.
    for (auto nl = r.out.find('\n'); nl != std::string::npos; nl = r.out.find('\n', start)) {
        lines.push_back(r.out.substr(start, nl - start));
        start = nl + 1;
    }
    EXPECT_EQ(start, r.out.size()); // every line ends with a line feed
    // Three progress lines come first, then 16 lines: the 14 that report() builds, a blank one and
    // the time. So index 3 is the report's first line, 3 + 13 = 16 its last count and 18 the time.
    // The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 3u + 16u);
    EXPECT_EQ(lines[3], "Conversion complete!");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[16], "Currently Unsupported: 0");
    EXPECT_EQ(lines[17], "");
    // The pattern accepts 0 or a number without leading zeros, which is stricter than the one in
    // without_time.
    EXPECT_TRUE(std::regex_match(lines[18], std::regex("Time Elapsed: (0|[1-9][0-9]*) ms")))
        << lines[18];
}

// Which arguments count is the reader's matter; a run shows the warnings and the mode.
TEST(Cli, IgnoredArguments) {
    struct Case {
        std::vector<std::string> args;
        bool file_mode;
        std::string ignored; // the warning lines for the ignored arguments
    };
    auto ignored = [](const std::string& arg) {
        return "Warning: ignored argument: " + arg + "\n";
    };
    const Case cases[] = {
        {{"pump.dxf", "-v", "extra"}, true, ignored("-v") + ignored("extra")},
        {{"pump.dxf", "line\nbreak\x7F"}, true, ignored("line\\x0Abreak\\x7F")},
        {{"pump.dxf", "-v"}, false, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir / "pump.dxf", points(1));
        RunResult r = run_quillmark(c.args, dir.path);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.ignored + empty_warning("pump.dxf")) << c.args[1];
        if (c.file_mode) {
            EXPECT_EQ(without_time(r.out), file_mode_output("pump.dxf", "pump", 1)) << c.args[1];
            EXPECT_EQ(mask_uuid(read_file(dir / "pump.elmt")), empty_document("pump"));
        } else {
            EXPECT_EQ(mask_uuid(r.out), empty_document("pump"));
            EXPECT_EQ(dir.entries(), names({"pump.dxf"}));
        }
    }
}

TEST(Cli, FlagFirstIsTakenAsThePath) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(1));
    // The first argument is the path whatever it looks like, so this run looks for a drawing
    // called "-v" and treats the real drawing as a surplus argument. The warning precedes the load
    // error, and the hint follows it.
    RunResult r = run_quillmark({"-v", "pump.dxf"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Warning: ignored argument: pump.dxf\n"
                     "Error: -v: IoError(No such file or directory (os error 2))\n"
                     "Hint: the -v flag goes after the drawing: quillmark <drawing.dxf> -v\n");
    EXPECT_EQ(dir.entries(), names({"pump.dxf"}));

    // A drawing that is really called "-v" is converted (its path is too short to name it).
    write_file(dir / "-v", points(0));
    // The same text plays two parts here: the first -v is the path and the last one selects
    // standard output. At two bytes the path is below the four needed for a base name, so --name=x
    // supplies the name.
    r = run_quillmark({"-v", "--name=x", "-v"}, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mask_uuid(r.out), empty_document("x"));
}

TEST(Cli, NamingCases) {
    struct Case {
        std::string input, output, name_text;
    };
    // The base name is the input without its last four bytes, whatever they are: "drawing" gives
    // "dra", "plan.dxfx" gives "plan." and "plan" gives an empty base. Folders and ".." parts stay
    // in the name as typed. Only the name inside the element has & ' < > escaped; the file name
    // keeps them raw. The UTF-8 literals are split before "e" because a hex escape would otherwise
    // swallow that letter as another digit.
    const Case cases[] = {
        {"plan.dxf", "plan.elmt", "plan"},
        {"plan.DXF", "plan.elmt", "plan"},
        {"plan", ".elmt", ""},
        {"drawing", "dra.elmt", "dra"},
        {"plan.dxfx", "plan..elmt", "plan."},
        {"sub/plan.dxf", "sub/plan.elmt", "sub/plan"},
        {"./sub/../plan.dxf", "./sub/../plan.elmt", "./sub/../plan"},
        {"a&b's <x>.dxf", "a&b's <x>.elmt", "a&amp;b&apos;s &lt;x&gt;"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e.dxf",
         "Gr\xC3\xBC\xC3\x9F"
         "e.elmt",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // Needed even for "./sub/../plan.dxf": the system resolves ".." through sub, so the path
        // fails to open if that folder does not exist.
        fs::create_directory(dir / "sub");
        write_file(dir / c.input, points(0));
        RunResult r = run_quillmark({c.input}, dir.path);
        ASSERT_EQ(r.status, 0) << c.input << ": " << r.err;
        // Drops the five characters of ".elmt": "plan..elmt" has ten, which leaves "plan.".
        std::string base = c.output.substr(0, c.output.size() - 5);
        EXPECT_EQ(without_time(r.out), file_mode_output(c.input, base, 0));
        EXPECT_EQ(mask_uuid(read_file(dir / c.output)), empty_document(c.name_text)) << c.input;
        // The same drawing is run again for standard output, since the name must not depend on the
        // mode.
        RunResult printed = run_quillmark({c.input, "-v"}, dir.path);
        EXPECT_EQ(mask_uuid(printed.out), empty_document(c.name_text)) << c.input;
    }
}

TEST(Cli, AbsolutePathWritesBesideTheInput) {
    ScratchDir dir, elsewhere;
    std::string input = (dir / "plan.dxf").string();
    write_file(input, points(0));
    // The working folder differs from the drawing's, so an output path built from the file name
    // alone would put the element in `elsewhere`.
    RunResult r = run_quillmark({input}, elsewhere.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string base = (dir / "plan").string();
    EXPECT_EQ(without_time(r.out), file_mode_output(input, base, 0));
    // The whole absolute path without its last four bytes becomes the element's name.
    // empty_document takes the name as it stands in the XML, so this relies on the scratch path
    // having no characters that need escaping.
    EXPECT_EQ(mask_uuid(read_file(dir / "plan.elmt")), empty_document(base));
    EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{});
}

TEST(Cli, MissingFile) {
    // Loading fails before anything is printed or created, so both modes must give the same
    // result.
    for (bool stdout_mode : {false, true}) {
        ScratchDir dir;
        std::vector<std::string> args = {"absent.dxf"};
        if (stdout_mode) args.push_back("-v");
        RunResult r = run_quillmark(args, dir.path);
        // A drawing that cannot be loaded gives status 1; a missing argument, an unusable path and
        // a failed output give 101.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error: absent.dxf: IoError(No such file or directory (os error 2))\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{});
    }
}

// A folder is a run over the drawings below it, here none.
TEST(Cli, DirectoryAsInput) {
    ScratchDir dir;
    fs::create_directory(dir / "folder.dxf");
    RunResult r = run_quillmark({"folder.dxf"}, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Converted 0 of 0 drawings: no drawing found below folder.dxf\n");
    EXPECT_EQ(dir.entries(), names({"folder.dxf"}));
}

TEST(Cli, NoArgument) {
    ScratchDir dir;
    RunResult r = run_quillmark({}, dir.path);
    // Nothing has been loaded at this point, yet the status is 101, as for the other failures
    // outside the loading of a drawing.
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Error: No file name given.\nUsage: quillmark <drawing.dxf> [--option...] [-v]\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(Cli, PathWithoutBaseName) {
    struct Case {
        std::string path, error;
    };
    const std::string too_short = ": the input path is shorter than four bytes, so no element "
                                  "name can be formed from it\n";
    // In the second case the path is seven bytes: a, b, three for the euro sign, a dot and d. The
    // last four begin at index 3, while the euro sign covers indexes 2 to 4, so the cut would
    // leave half a character.
    const std::string split = ": the input path's last four bytes begin inside a multi-byte "
                              "character, so no element name can be formed from it\n";
    const std::string not_utf8 = ": the input path is not valid UTF-8\n";
    // The path is named; bytes that are not UTF-8 are shown as escapes.
    const Case cases[] = {
        {"a.d", "Error: a.d" + too_short},
        {"ab\xE2\x82\xAC.d", "Error: ab\xE2\x82\xAC.d" + split},
        {"bad\xFF.dxf", "Error: bad\\xFF.dxf" + not_utf8},
    };
    for (const Case& c : cases) {
        for (bool stdout_mode : {false, true}) {
            ScratchDir dir, tmp;
            // The drawing exists and is loadable in each case, so the error can come only from its
            // path.
            write_file(dir / c.path, points(1));
            std::vector<std::string> args = {c.path};
            if (stdout_mode) args.push_back("-v");
            RunResult r = run_quillmark(args, dir.path, {"TMPDIR=" + tmp.path.string()});
            EXPECT_EQ(r.status, 101);
            // The warning about an empty element is absent although the drawing holds just a
            // point: the run stops before converting.
            EXPECT_EQ(r.err, c.error);
            // The path is checked for UTF-8 before loading, for a base name after it.
            std::string loaded =
                c.error.ends_with(not_utf8) || stdout_mode ? "" : c.path + " loaded...\n";
            EXPECT_EQ(r.out, loaded);
            EXPECT_EQ(dir.entries(), names({c.path}));
            // The failure must leave no temporary file behind, in either mode.
            EXPECT_EQ(tmp.entries(), std::vector<std::string>{});
        }
    }
}

TEST(Cli, UnusableTemporaryDirectory) {
    // One folder serves all the runs below, because each must fail without changing it; the
    // entries are checked after every run.
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(1));
    // A regular file used as TMPDIR makes the system answer "Not a directory", unlike the missing
    // folder in the first case.
    write_file(dir / "plain", "x");
    struct Case {
        std::string tmpdir, error;
    };
    const Case cases[] = {
        {(dir / "missing").string(), "No such file or directory (os error 2, kind: not found)"},
        {(dir / "plain").string(), "Not a directory (os error 20, kind: not a directory)"},
    };
    for (const Case& c : cases) {
        for (bool stdout_mode : {false, true}) {
            std::vector<std::string> args = {"pump.dxf"};
            if (stdout_mode) args.push_back("-v");
            RunResult r = run_quillmark(args, dir.path, {"TMPDIR=" + c.tmpdir});
            EXPECT_EQ(r.status, 101);
            // The folder is named exactly as TMPDIR gave it. No warning about an empty element
            // comes before the error, so the temporary file is needed before the conversion
            // starts.
            EXPECT_EQ(r.err, "Error: could not create temporary file in " + c.tmpdir + ": " +
                                 c.error + "\n");
            // The drawing has been loaded by then, so file mode has its first progress line to
            // show; with -v standard output is kept for the element and stays empty.
            EXPECT_EQ(r.out, stdout_mode ? "" : "pump.dxf loaded...\n");
            EXPECT_EQ(dir.entries(), names({"plain", "pump.dxf"}));
        }
    }
}

TEST(Cli, OutputFileThatCannotBeCreated) {
    struct Case {
        const char* what;
        std::string error;
    };
    // The output lies beside a loadable input, so a missing folder or one that is a regular
    // file is reached through a link at the output path.
    const Case cases[] = {
        {"directory", "Is a directory (os error 21, kind: is a directory)"},
        {"link into a missing folder", "No such file or directory (os error 2, kind: not found)"},
        {"link through a regular file", "Not a directory (os error 20, kind: not a directory)"},
        {"link loop", "Too many levels of symbolic links (os error 40, kind: file system loop)"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir / "pump.dxf", points(1));
        write_file(dir / "plain", "x");
        std::string what = c.what;
        // A link's target is resolved from the link's own folder, so "missing/pump.elmt" leads to
        // a folder that does not exist and "plain/pump.elmt" passes through a regular file. The
        // last link names itself, which the system gives up on as a loop.
        if (what == "directory") fs::create_directory(dir / "pump.elmt");
        if (what == "link into a missing folder")
            fs::create_symlink("missing/pump.elmt", dir / "pump.elmt");
        if (what == "link through a regular file")
            fs::create_symlink("plain/pump.elmt", dir / "pump.elmt");
        if (what == "link loop") fs::create_symlink("pump.elmt", dir / "pump.elmt");
        // Taken after the obstacle is set up, so the comparison at the end also shows that the
        // link or folder is still there.
        auto before = dir.entries();
        RunResult r = run_quillmark({"pump.dxf"}, dir.path);
        EXPECT_EQ(r.status, 101) << what;
        EXPECT_EQ(r.err, "Error: could not create output file pump.elmt: " + c.error + "\n");
        // The output path is tried after loading and before converting: the "created" line is
        // missing here, and so is the empty-element warning on standard error.
        EXPECT_EQ(r.out, "pump.dxf loaded...\n");
        EXPECT_EQ(dir.entries(), before) << what;
    }
}

TEST(Cli, SecondRunReplacesTheElementFile) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(1));
    // The old content is over 2000 bytes long so that its tail would remain, and the comparison
    // would fail, if the file were overwritten without being cut to the new length.
    write_file(dir / "pump.elmt",
               "an older element file that is longer than the new one" + std::string(2000, '.'));
    // Mode 0640 is neither the 0600 usual for temporary files nor the 0644 of a new file under the
    // common umask 022, so finding it afterwards shows that the old file's permissions were kept.
    fs::permissions(dir / "pump.elmt", fs::perms(0640));
    RunResult r = run_quillmark({"pump.dxf"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string first = read_file(dir / "pump.elmt");
    EXPECT_EQ(mask_uuid(first), empty_document("pump"));
    EXPECT_EQ(fs::status(dir / "pump.elmt").permissions(), fs::perms(0640));

    r = run_quillmark({"pump.dxf"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string second = read_file(dir / "pump.elmt");
    EXPECT_EQ(mask_uuid(second), empty_document("pump"));
    // The masked contents are the same after both runs, so only the new identifier proves that the
    // second run really replaced the file.
    EXPECT_NE(first, second);
    EXPECT_EQ(dir.entries(), names({"pump.dxf", "pump.elmt"}));
}

TEST(Cli, ElementFileBehindALinkIsWrittenThroughIt) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(1));
    fs::create_directory(dir / "store");
    write_file(dir / "store" / "kept.elmt", "old");
    fs::create_symlink("store/kept.elmt", dir / "pump.elmt");
    // This link has no target yet, but its folder exists, so the run has to create store/new.elmt.
    // A link into a missing folder is an error instead, as OutputFileThatCannotBeCreated shows.
    fs::create_symlink("store/new.elmt", dir / "fresh.elmt");
    write_file(dir / "fresh.dxf", points(0));

    ASSERT_EQ(run_quillmark({"pump.dxf"}, dir.path).status, 0);
    ASSERT_EQ(run_quillmark({"fresh.dxf"}, dir.path).status, 0);
    // Renaming a new file onto the output path would replace the link itself; both links must
    // survive, with the content at their targets.
    EXPECT_TRUE(fs::is_symlink(dir / "pump.elmt"));
    EXPECT_TRUE(fs::is_symlink(dir / "fresh.elmt"));
    EXPECT_EQ(mask_uuid(read_file(dir / "store" / "kept.elmt")), empty_document("pump"));
    EXPECT_EQ(mask_uuid(read_file(dir / "store" / "new.elmt")), empty_document("fresh"));
    // The exact list also shows that no temporary file is left beside the targets.
    EXPECT_EQ(entries_of(dir / "store"), names({"kept.elmt", "new.elmt"}));
}

TEST(Cli, FailedRunLeavesTheElementFileAlone) {
    // The text differs from anything a run writes, so finding it unchanged means that the file was
    // not touched.
    const std::string old = "<?xml an earlier run's element file ?>\n";
    struct Case {
        const char* what;
        int status;
    };
    const Case cases[] = {
        {"load failure", 1},  {"unusable TMPDIR", 101},    {"base name", 101},
        {"stdout full", 101}, {"stdout closed pipe", 101},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::string what = c.what;
        // "x.d" has three bytes, too few for a base name. The old content is put at ".elmt", the
        // path an empty base would give, and also at "x.elmt", the path that cutting off the
        // extension would give.
        std::string input = what == "base name" ? "x.d" : "pump.dxf";
        std::string output = what == "base name" ? ".elmt" : "pump.elmt";
        // The coordinate "nan" makes loading fail with status 1; the other cases use a drawing
        // that loads, so they fail at a later step.
        write_file(dir / input,
                   what == "load failure" ? entities_dxf({{0, "LINE"}, {10, "nan"}}) : points(1));
        write_file(dir / output, old);
        if (what == "base name") write_file(dir / "x.elmt", old);
        auto before = dir.entries();
        RunResult r;
        // The report is written before the element is put in place, so a failed write has to end
        // the run while the old file is still there.
        if (what == "stdout full")
            r = run_with_broken_stdout({input}, dir.path, Stdout::FullDevice);
        else if (what == "stdout closed pipe")
            r = run_with_broken_stdout({input}, dir.path, Stdout::ClosedPipe);
        else if (what == "unusable TMPDIR")
            r = run_quillmark({input}, dir.path, {"TMPDIR=" + (dir / "missing").string()});
        else
            r = run_quillmark({input}, dir.path);
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
        EXPECT_EQ(read_file(dir / output), old) << what;
        // Besides the old files being present, this shows that the run left nothing new in the
        // folder.
        EXPECT_EQ(dir.entries(), before) << what;
    }
}

TEST(Cli, StandardOutputThatCannotBeWritten) {
    struct Case {
        Stdout kind;
        std::string error;
    };
    const Case cases[] = {
        {Stdout::FullDevice, "No space left on device (os error 28, kind: storage full)"},
        {Stdout::ClosedPipe, "Broken pipe (os error 32, kind: broken pipe)"},
    };
    for (const Case& c : cases) {
        for (bool stdout_mode : {false, true}) {
            ScratchDir dir, tmp;
            write_file(dir / "pump.dxf", points(1));
            std::vector<std::string> args = {"pump.dxf"};
            if (stdout_mode) args.push_back("-v");
            RunResult r =
                run_with_broken_stdout(args, dir.path, c.kind, {"TMPDIR=" + tmp.path.string()});
            EXPECT_EQ(r.status, 101); // not a death by signal
            // File mode prints all its lines at once, after converting and before the element
            // is put in place, so the conversion's warnings come first there too.
            EXPECT_EQ(r.err, empty_warning("pump.dxf") +
                                 "Error: could not write to standard output: " + c.error + "\n");
            EXPECT_EQ(dir.entries(), names({"pump.dxf"}));
            EXPECT_EQ(tmp.entries(), std::vector<std::string>{});
        }
    }
}

TEST(Cli, ReaderRules) {
    struct Case {
        const char* what;
        std::string drawing;
        unsigned unsupported;
    };
    // Three INSERTs and two MTEXTs make the count of 5; the pairs with codes 2 and 1 belong to the
    // entity before them and add nothing.
    Pairs inserts_and_mtext = {{0, "INSERT"}, {2, "B"}, {0, "INSERT"}, {0, "INSERT"},
                               {0, "MTEXT"},  {1, "m"}, {0, "MTEXT"}};
    // A HATCH is skipped without being counted, so the POINT alone gives 1, and its pair 2/SOLID
    // is not taken for a SOLID entity. ATTRIB and SEQEND belong to their INSERT, which counts
    // once. Entities inside a block definition are not counted, which leaves the one INSERT in
    // ENTITIES.
    const Case cases[] = {
        {"empty ENTITIES", entities_dxf({}), 0},
        {"only unsupported", entities_dxf(inserts_and_mtext), 5},
        {"HATCH", entities_dxf({{0, "HATCH"}, {2, "SOLID"}, {0, "POINT"}, {0, "HATCH"}}), 1},
        {"INSERT with attributes",
         entities_dxf({{0, "INSERT"}, {66, "1"}, {0, "ATTRIB"}, {0, "ATTRIB"}, {0, "SEQEND"}}), 1},
        {"block definition",
         text_dxf({{0, "SECTION"},
                   {2, "BLOCKS"},
                   {0, "BLOCK"},
                   {0, "POINT"},
                   {0, "INSERT"},
                   {0, "ENDBLK"},
                   {0, "ENDSEC"},
                   {0, "SECTION"},
                   {2, "ENTITIES"},
                   {0, "INSERT"},
                   {0, "ENDSEC"},
                   {0, "EOF"}}),
         1},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir / "pump.dxf", c.drawing);
        RunResult r = run_quillmark({"pump.dxf"}, dir.path);
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        // The expected report has 0 in the other counts, so an entity taken for a supported kind
        // would fail here too.
        EXPECT_EQ(without_time(r.out), file_mode_output("pump.dxf", "pump", c.unsupported))
            << c.what;
        EXPECT_EQ(mask_uuid(read_file(dir / "pump.elmt")), empty_document("pump")) << c.what;
    }
}

// One fixture per failure kind the text reader meets, run through the program.
TEST(Cli, ReaderFailures) {
    struct Case {
        std::string fixture, bytes, error;
    };
    const std::string line = "0\nSECTION\n2\nENTITIES\n0\nLINE\n";
    const Case cases[] = {
        {"fail_float.dxf", line + "10\n1e400\n",
         "ParseFloatError(invalid number \"1e400\", line 8)"},
        {"fail_integer.dxf", line + "62\nred\n", "ParseIntError(invalid integer \"red\", line 8)"},
        {"fail_group_code.dxf", line + "x\n1\n", "ParseIntError(invalid group code \"x\", line 7)"},
        {"fail_code_pair.dxf", "0\nSECTION\n2\nHEADER\n0\nLINE\n",
         "UnexpectedCodePair(0/\"LINE\", expected 0/ENDSEC, line 5)"},
        {"fail_end_in_section.dxf", line, "UnexpectedEndOfInput"},
        {"fail_empty.dxf", "", "UnexpectedEndOfInput(the file is empty)"},
    };
    for (const Case& c : cases) {
        // The drawing is read before either mode prints anything, so the error, the status and the
        // empty standard output must be the same in both.
        for (bool stdout_mode : {false, true}) {
            ScratchDir dir;
            write_file(dir / c.fixture, c.bytes);
            std::vector<std::string> args = {c.fixture};
            if (stdout_mode) args.push_back("-v");
            RunResult r = run_quillmark(args, dir.path);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "Error: " + c.fixture + ": " + c.error + "\n");
            EXPECT_EQ(dir.entries(), names({c.fixture}));
        }
    }
}

TEST(Cli, HelpAndVersion) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(1));
    RunResult help = run_quillmark({"--help"}, dir.path);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with(USAGE_LINE)) << help.out;
    for (const qm::OptionRow& option : qm::OPTIONS) {
        std::string form = "  --" + std::string(option.name);
        if (!option.value_name.empty()) form += "=" + std::string(option.value_name);
        EXPECT_NE(help.out.find(form + " "), std::string::npos) << option.name;
    }
    for (const char* text :
         {"  -v ", "-h, --help", "-V, --version", "quillmark <folder> ", "Exit status:", "  101 "})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    // The short form, and --help after the drawing, even after a mistake.
    for (std::vector<std::string> args : {std::vector<std::string>{"-h"},
                                          {"pump.dxf", "--help"},
                                          {"pump.dxf", "--bogus", "--help"}}) {
        RunResult again = run_quillmark(args, dir.path);
        EXPECT_EQ(again.status, 0) << args.back();
        EXPECT_EQ(again.out, help.out) << args.back();
        EXPECT_EQ(again.err, "") << args.back();
    }

    for (const char* flag : {"--version", "-V"}) {
        RunResult version = run_quillmark({flag}, dir.path);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "quillmark " QUILLMARK_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pump.dxf"});

    // A drawing of that name is converted, not shadowed.
    write_file(dir / "--version", points(0));
    RunResult drawing = run_quillmark({"--version"}, dir.path);
    EXPECT_EQ(drawing.status, 0) << drawing.err;
    EXPECT_EQ(mask_uuid(read_file(dir / "--ver.elmt")), empty_document("--ver"));
}

TEST(Cli, UsageErrorsStopBeforeAnythingIsMade) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"pump.dxf", "-v", "extra", "--output", "k1.elmt"},
         "Warning: ignored argument: extra\nError: -v and --output cannot be used together\n" +
             USAGE_LINE},
        {{"pump.dxf", "--scale", "0"},
         "Error: the value of --scale is not a positive finite number: 0\n" + USAGE_LINE},
        // The right order is the message; no usage line repeats it.
        {{"--full", "pump.dxf"},
         "Error: options go after the drawing: quillmark <drawing.dxf> [--option...] [-v]\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir, tmp;
        write_file(dir / "pump.dxf", points(1));
        RunResult r = run_quillmark(c.args, dir.path, {"TMPDIR=" + tmp.path.string()});
        EXPECT_EQ(r.status, 101) << c.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"pump.dxf"}) << c.err;
        EXPECT_EQ(tmp.entries(), std::vector<std::string>{});
    }
}

TEST(Cli, NameAndOutput) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", points(1));
    fs::create_directory(dir / "out");

    // Once an option is given, "-v" anywhere after the drawing selects standard output.
    RunResult printed = run_quillmark({"pump.dxf", "-v", "--name=K1 & <coil>"}, dir.path);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(mask_uuid(printed.out), empty_document("K1 &amp; &lt;coil&gt;"));
    EXPECT_EQ(printed.err, empty_warning("pump.dxf"));

    RunResult written =
        run_quillmark({"pump.dxf", "extra", "--output", "out/k1.elmt", "--name", "K1"}, dir.path);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err, "Warning: ignored argument: extra\n" + empty_warning("pump.dxf"));
    EXPECT_TRUE(written.out.starts_with("pump.dxf loaded...\nout/k1.elmt was created... \n"
                                        "Now converting pump.dxf...\nConversion complete!\n"))
        << written.out;
    EXPECT_EQ(mask_uuid(read_file(dir / "out" / "k1.elmt")), empty_document("K1"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out", "pump.dxf"}));

    // The replacement rules of the default output hold: the mode is kept.
    fs::permissions(dir / "out" / "k1.elmt", fs::perms(0640));
    ASSERT_EQ(run_quillmark({"pump.dxf", "--output=out/k1.elmt"}, dir.path).status, 0);
    EXPECT_EQ(mask_uuid(read_file(dir / "out" / "k1.elmt")), empty_document("pump"));
    EXPECT_EQ(fs::status(dir / "out" / "k1.elmt").permissions(), fs::perms(0640));
    RunResult folder = run_quillmark({"pump.dxf", "--output=out"}, dir.path);
    EXPECT_EQ(folder.status, 101);
    EXPECT_EQ(folder.err, "Error: could not create output file out: Is a directory (os error 21, "
                          "kind: is a directory)\n");

    // A path too short to cut needs both options; with --output alone the name is missing and
    // the staged output is not left behind.
    write_file(dir / "a.d", points(1));
    ASSERT_EQ(run_quillmark({"a.d", "--output=a.elmt", "--name=a"}, dir.path).status, 0);
    EXPECT_EQ(mask_uuid(read_file(dir / "a.elmt")), empty_document("a"));
    fs::remove(dir / "a.elmt");
    RunResult unnamed = run_quillmark({"a.d", "--output=a.elmt"}, dir.path);
    EXPECT_EQ(unnamed.status, 101);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.d", "out", "pump.dxf"}));
}

TEST(Cli, ClosedStandardStreams) {
    ScratchDir dir;
    // A skipped primitive and an empty element: two warnings, written after the output is open.
    write_file(dir / "huge.dxf",
               entities_dxf({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e308"}}));
    RunResult reference = run_quillmark({"huge.dxf", "-v"}, dir.path);
    ASSERT_EQ(reference.status, 0);
    ASSERT_NE(reference.err, "");

    // Warnings with nowhere to go are lost; they never land in the document.
    RunResult printed = run_with_closed({"huge.dxf", "-v"}, dir.path, {2});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(mask_uuid(printed.out), mask_uuid(reference.out));
    ASSERT_EQ(run_with_closed({"huge.dxf"}, dir.path, {0, 2}).status, 0);
    EXPECT_EQ(mask_uuid(read_file(dir / "huge.elmt")), mask_uuid(reference.out));
    fs::remove(dir / "huge.elmt");

    // A closed standard output fails the run that must print, in either mode, and no file of
    // the run takes its place.
    const std::string closed = "Error: could not write to standard output: Bad file descriptor (os "
                               "error 9, kind: other)\n";
    RunResult lost = run_with_closed({"huge.dxf", "-v"}, dir.path, {1});
    EXPECT_EQ(lost.status, 101);
    EXPECT_EQ(lost.err, reference.err + closed);
    RunResult file_mode = run_with_closed({"huge.dxf"}, dir.path, {1});
    EXPECT_EQ(file_mode.status, 101);
    EXPECT_EQ(file_mode.err, closed);
    // A drawing that cannot be loaded has nothing to print there: its status stays 1.
    RunResult absent = run_with_closed({"absent.dxf"}, dir.path, {1});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.err, "Error: absent.dxf: IoError(No such file or directory (os error 2))\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"huge.dxf"});
}
