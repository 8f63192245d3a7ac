// The command line beyond the drawing and "-v": help, version, options, and the standard
// streams the program is started with.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "run_options.h"
#include "run_program.h"
#include "test_support.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Checked in two ways: help output has to start with it, and each usage error has to end with it.
// The newline is part of the string, so the exact comparisons of the error stream add none of
// their own.
const std::string USAGE_LINE = "Usage: quillmark <drawing.dxf> [--option...] [-v]\n";
// The entity carries no coordinates, and converting it yields an empty document. Expected results
// therefore vary only with the element's name.
std::string one_point() {
    return entities_dxf({{0, "POINT"}});
}

// Runs the program with the given standard descriptors closed.
RunResult run_with_closed(const std::vector<std::string>& args, const fs::path& cwd,
                          std::initializer_list<int> closed) {
    // Capturing by reference is enough, since the lambda is used only while this call, and so the
    // list behind "closed", is alive.
    auto is_closed = [&](int fd) {
        return std::find(closed.begin(), closed.end(), fd) != closed.end();
    };
    RunOptions options;
    options.stdin_closed = is_closed(0);
    // Standard output is set through an enum rather than a flag, so when 1 is not listed the
    // default of RunOptions stays in force.
    if (is_closed(1)) options.stdout_to = Stdout::Closed;
    options.stderr_closed = is_closed(2);
    return run_quillmark(args, cwd, options);
}

} // namespace

TEST(CommandLine, HelpAndVersion) {
    ScratchDir dir;
    RunResult help = run_quillmark({"--help"}, dir.path);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with(USAGE_LINE)) << help.out;
    // Walking the program's own option table means a new option has to appear in the help without
    // this test being edited.
    for (const qm::OptionRow& option : qm::OPTIONS) {
        std::string form = "  --" + std::string(option.name);
        if (!option.value_name.empty()) form += "=" + std::string(option.value_name);
        // The trailing space ends the match at the full form: a row "scale" with value name "F" is
        // sought as "  --scale=F ", so a longer option or value name that merely begins the same
        // way does not count.
        EXPECT_NE(help.out.find(form + " "), std::string::npos) << option.name;
    }
    for (const char* text : {"  -v ", "--version", "Exit status:", "  101 "})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;

    RunResult version = run_quillmark({"--version"}, dir.path);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quillmark " QUILLMARK_VERSION "\n");
    EXPECT_EQ(version.err, "");
    // This has to be checked before the drawing below is written; until then the directory shows
    // whether help or version left a file behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});

    // Not the only argument: "--help" is a drawing's path, as before.
    RunResult not_alone = run_quillmark({"--help", "-v"}, dir.path);
    // Status 1 is that of a drawing that cannot be loaded, while usage errors give 101, so the
    // argument was taken as a path.
    EXPECT_EQ(not_alone.status, 1);
    EXPECT_EQ(not_alone.out, "");

    // A drawing of that name is converted, not shadowed.
    write_file(dir / "--version", one_point());
    RunResult drawing = run_quillmark({"--version"}, dir.path);
    EXPECT_EQ(drawing.status, 0) << drawing.err;
    // The default output name drops the last four characters of the path, whatever they are, and
    // adds ".elmt": "--version" loses "sion" and becomes "--ver.elmt". The element's name is cut
    // the same way.
    EXPECT_EQ(mask_uuid(read_file(dir / "--ver.elmt")), empty_document("--ver"));
}

TEST(CommandLine, UsageErrorsStopBeforeAnythingIsMade) {
    // The arguments follow the drawing's path on the command line; the error is the text between
    // "Error: " and the line end. At least one argument is needed, because the loop reads args[0].
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Some rows also fix which check wins. "--max-primitives=1e6" without "--full" reports the bad
    // value, while the valid "--max-primitives=5" reports the missing "--full", so values are
    // checked before dependencies. 18446744073709551616 is one past the largest 64-bit unsigned
    // value. A newline in an option name is shown escaped, which keeps the message on one line.
    const Case cases[] = {
        // Conversion options not built yet are unknown, like any other.
        {{"--full=yes"}, "option --full takes no value"},
        {{"--full", "--full"}, "option --full is given twice"},
        {{"--max-primitives=1e6"},
         "the value of --max-primitives is not a whole number from 0 to 18446744073709551615: 1e6"},
        {{"--max-primitives=-1"},
         "the value of --max-primitives is not a whole number from 0 to 18446744073709551615: -1"},
        {{"--max-primitives=18446744073709551616"},
         "the value of --max-primitives is not a whole number from 0 to 18446744073709551615: "
         "18446744073709551616"},
        {{"--monochrome"}, "option --monochrome needs --full"},
        {{"--max-primitives=5"}, "option --max-primitives needs --full"},
        {{"--full", "--monochrome=1"}, "option --monochrome takes no value"},
        {{"--v"}, "unknown option: --v"},
        {{"--"}, "unknown option: --"},
        {{"--Name=x"}, "unknown option: --Name"},
        {{"--na\nme=x"}, "unknown option: --na\\x0Ame"},
        {{"--name"}, "option --name needs a value: --name=TEXT"},
        {{"--name=a", "--name=b"}, "option --name is given twice"},
        {{"--name=a\tb"}, "the value of --name holds a control character"},
        {{"--name=\xFF"}, "the value of --name is not valid UTF-8"},
        {{"--output="}, "the value of --output is empty"},
        {{"--fit=yes"}, "option --fit takes no value"},
        {{"--terminals="}, "the value of --terminals is empty"},
        {{"--terminals=A", "--terminals=B"}, "option --terminals is given twice"},
        {{"--scale"}, "option --scale needs a value: --scale=F"},
        {{"--scale=2", "--scale=2"}, "option --scale is given twice"},
        {{"--scale="}, "the value of --scale is not a positive finite number: "},
        {{"--scale=0"}, "the value of --scale is not a positive finite number: 0"},
        {{"--scale=-2"}, "the value of --scale is not a positive finite number: -2"},
        {{"--scale=inf"}, "the value of --scale is not a positive finite number: inf"},
        {{"--scale=nan"}, "the value of --scale is not a positive finite number: nan"},
        {{"--scale=1e999"}, "the value of --scale is not a positive finite number: 1e999"},
        {{"--scale=2mm"}, "the value of --scale is not a positive finite number: 2mm"},
        {{"--scale= 2"}, "the value of --scale is not a positive finite number:  2"},
        {{"--svg"}, "option --svg needs a value: --svg=FILE"},
        {{"--svg="}, "the value of --svg is empty"},
        {{"--svg=a.svg", "--svg=b.svg"}, "option --svg is given twice"},
        {{"--output=k1.elmt", "-v"}, "-v and --output cannot be used together"},
        {{"-v", "extra", "--output=k1.elmt"}, "-v and --output cannot be used together"},
    };
    for (const Case& c : cases) {
        // Fresh directories for each case keep one case's leftovers from being blamed on another.
        // Pointing TMPDIR at the second one exposes temporary files made outside the working
        // directory.
        ScratchDir dir, tmp;
        write_file(dir / "pump.dxf", one_point());
        // The drawing exists and converts, so a failure can only come from the options.
        std::vector<std::string> args = {"pump.dxf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_quillmark(args, dir.path, {"TMPDIR=" + tmp.path.string()});
        EXPECT_EQ(r.status, 101) << c.error;
        EXPECT_EQ(r.out, "");
        // Only the row starting with "-v" also passes "extra". Another row starting with "-v"
        // would be expected to give this same warning.
        std::string warnings = c.args[0] == "-v" ? "Warning: ignored argument: extra\n" : "";
        EXPECT_EQ(r.err, warnings + "Error: " + c.error + "\n" + USAGE_LINE);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"pump.dxf"}) << c.error;
        EXPECT_EQ(tmp.entries(), std::vector<std::string>{});
    }
}

TEST(CommandLine, NameAndOutput) {
    ScratchDir dir;
    write_file(dir / "pump.dxf", one_point());
    fs::create_directory(dir / "out");

    // Once an option is given, "-v" anywhere after the drawing selects standard output.
    RunResult printed = run_quillmark({"pump.dxf", "-v", "--name=K1 & <coil>"}, dir.path);
    ASSERT_EQ(printed.status, 0) << printed.err;
    // The name is given raw and must arrive escaped for XML: "&" as "&amp;" and "<" as "&lt;".
    EXPECT_EQ(mask_uuid(printed.out), empty_document("K1 &amp; &lt;coil&gt;"));
    EXPECT_EQ(printed.err, empty_warning("pump.dxf"));

    RunResult written =
        run_quillmark({"pump.dxf", "extra", "--output=out/k1.elmt", "--name=K1"}, dir.path);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err, "Warning: ignored argument: extra\n" + empty_warning("pump.dxf"));
    EXPECT_TRUE(written.out.starts_with("pump.dxf loaded...\nout/k1.elmt was created... \n"
                                        "Now converting pump.dxf...\nConversion complete!\n"))
        << written.out;
    EXPECT_EQ(mask_uuid(read_file(dir / "out" / "k1.elmt")), empty_document("K1"));
    // No pump.elmt appears: "--output" replaces the default file rather than adding to it.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out", "pump.dxf"}));

    // The replacement rules of the default output hold: the mode is kept.
    fs::permissions(dir / "out" / "k1.elmt", fs::perms(0640));
    ASSERT_EQ(run_quillmark({"pump.dxf", "--output=out/k1.elmt"}, dir.path).status, 0);
    // Without "--name" the element is named after the drawing, not after k1.elmt. The change from
    // "K1" to "pump" also proves that the old content was replaced.
    EXPECT_EQ(mask_uuid(read_file(dir / "out" / "k1.elmt")), empty_document("pump"));
    EXPECT_EQ(fs::status(dir / "out" / "k1.elmt").permissions(), fs::perms(0640));
    RunResult folder = run_quillmark({"pump.dxf", "--output=out"}, dir.path);
    EXPECT_EQ(folder.status, 101);
    EXPECT_EQ(folder.err, "Error: could not create output file out: Is a directory (os error 21, "
                          "kind: is a directory)\n");

    // A path too short to cut needs both options; with --output alone the name is missing and
    // the staged output is not left behind.
    write_file(dir / "a.d", one_point());
    ASSERT_EQ(run_quillmark({"a.d", "--output=a.elmt", "--name=a"}, dir.path).status, 0);
    EXPECT_EQ(mask_uuid(read_file(dir / "a.elmt")), empty_document("a"));
    // Removed so that the listing below can tell whether the failing run left an a.elmt of its
    // own.
    fs::remove(dir / "a.elmt");
    RunResult unnamed = run_quillmark({"a.d", "--output=a.elmt"}, dir.path);
    EXPECT_EQ(unnamed.status, 101);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.d", "out", "pump.dxf"}));
}

TEST(CommandLine, ClosedStandardStreams) {
    ScratchDir dir;
    // A skipped primitive and an empty element: two warnings, written after the output is open.
    write_file(dir / "huge.dxf",
               entities_dxf({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1e308"}}));
    RunResult reference = run_quillmark({"huge.dxf", "-v"}, dir.path);
    ASSERT_EQ(reference.status, 0);
    // With no warnings in the reference, the checks on lost and misplaced warnings below would
    // pass without testing anything.
    ASSERT_NE(reference.err, "");

    // Warnings with nowhere to go are lost; they never land in the document.
    RunResult printed = run_with_closed({"huge.dxf", "-v"}, dir.path, {2});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(mask_uuid(printed.out), mask_uuid(reference.out));
    // POSIX hands out the lowest free descriptor, so with 0 and 2 closed, files the program opens
    // could receive those numbers, and warnings sent to 2 would then end up in one of them.
    ASSERT_EQ(run_with_closed({"huge.dxf"}, dir.path, {0, 2}).status, 0);
    EXPECT_EQ(mask_uuid(read_file(dir / "huge.elmt")), mask_uuid(reference.out));
    // Cleared so that the final listing shows whether the failing runs below create an output
    // file.
    fs::remove(dir / "huge.elmt");

    // A closed standard output fails the run that must print, in either mode, and no file of
    // the run takes its place.
    const std::string closed = "Error: could not write to standard output: Bad file descriptor (os "
                               "error 9, kind: other)\n";
    RunResult lost = run_with_closed({"huge.dxf", "-v"}, dir.path, {1});
    EXPECT_EQ(lost.status, 101);
    // The warnings come first, so in this mode the conversion has already run when the write
    // fails.
    EXPECT_EQ(lost.err, reference.err + closed);
    RunResult file_mode = run_with_closed({"huge.dxf"}, dir.path, {1});
    EXPECT_EQ(file_mode.status, 101);
    // No warnings precede the error here: in file mode the run ends before the conversion reports
    // any.
    EXPECT_EQ(file_mode.err, closed);
    // A drawing that cannot be loaded has nothing to print there: its status stays 1.
    RunResult absent = run_with_closed({"absent.dxf"}, dir.path, {1});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.err, "Error: absent.dxf: IoError(No such file or directory (os error 2))\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"huge.dxf"});
}
