// Reading the command line: what it asks for, the options in both of their forms, the
// arguments it ignores and the usage errors, without running anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace qm {
namespace {

// With no_file and any_file the answer to "does this name a file?" is fixed per case, so the
// results don't depend on what lies in the working folder.
bool no_file(const std::string&) {
    return false;
}
bool any_file(const std::string&) {
    return true;
}

// Puts the program's name in front, as in argv, so that the cases list only what a user types
// after it.
CommandLine read(std::vector<std::string> args, PathCheck names_file = no_file) {
    args.insert(args.begin(), "quillmark");
    return read_command_line(args, names_file);
}

// The options that differ from the defaults, in a fixed order, and the ignored arguments.
std::string summary(const CommandLine& command) {
    const RunOptions& o = command.options;
    std::string s;
    // Parts are joined by one space. An option set to an empty value still shows, as "name=",
    // which tells it apart from one not given.
    auto add = [&](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
    if (o.name_text) add("name=" + *o.name_text);
    if (o.output_path) add("output=" + *o.output_path);
    if (o.svg_path) add("svg=" + *o.svg_path);
    if (o.full) add("full");
    if (o.max_primitives) add("max=" + std::to_string(*o.max_primitives));
    if (o.monochrome) add("monochrome");
    if (o.fit) add("fit");
    if (o.terminal_layer) add("terminals=" + *o.terminal_layer);
    // std::to_string prints six decimals, so 2.5 reads 2.500000 and 1e-12 reads 0.000000; the
    // small value itself is not compared.
    if (o.scale) add("scale=" + std::to_string(*o.scale));
    // Kept in a field apart from the number, so a command that wrongly set both would show two
    // scale parts and fail its case.
    if (o.scale_auto) add("scale=auto");
    if (o.stdout_mode) add("-v");
    // Ignored arguments come last wherever they stood: "-v extra --fit" is summed up as "fit -v
    // ignored:extra".
    for (const std::string& arg : command.ignored) add("ignored:" + arg);
    return s;
}

// Covers how the first argument settles the request, and how --help later on overrides it. The
// same argument appears with both file checks: "-h" asks for help when no such file exists, but is
// the drawing when one does.
TEST(CommandLine, FirstArgument) {
    struct Case {
        std::vector<std::string> args;
        PathCheck names_file;
        Request request;
        // Filled in this order by the rows below. An empty error means that none is expected.
        std::string input_path, error, ignored;
    };
    const std::string order =
        "options go after the drawing: quillmark <drawing.dxf> [--option...] [-v]";
    const Case cases[] = {
        {{"-h"}, no_file, Request::Help, "", "", ""},
        {{"--help"}, no_file, Request::Help, "", "", ""},
        {{"--help", "pump.dxf", "--bogus"}, no_file, Request::Help, "", "", ""},
        {{"-V"}, no_file, Request::Version, "", "", ""},
        {{"--version", "pump.dxf"}, no_file, Request::Version, "", "", ""},
        // A file of that name is the drawing, whatever it looks like.
        {{"-h"}, any_file, Request::Convert, "-h", "", ""},
        {{"--version"}, any_file, Request::Convert, "--version", "", ""},
        {{"--full", "-v"}, any_file, Request::Convert, "--full", "", ""},
        // An option first that names no file: the right order is shown.
        {{"--full", "pump.dxf"}, no_file, Request::Convert, "", order, ""},
        {{"--output=x.elmt"}, no_file, Request::Convert, "", order, ""},
        {{"--"}, no_file, Request::Convert, "", order, ""},
        // "-v" first stays the drawing's path: loading it fails and says where the flag goes.
        {{"-v", "pump.dxf"}, no_file, Request::Convert, "-v", "", "pump.dxf"},
        // --help anywhere after the drawing, even where an option's value could stand.
        {{"pump.dxf", "--help"}, no_file, Request::Help, "", "", ""},
        {{"pump.dxf", "--bogus", "-v", "--help"}, no_file, Request::Help, "", "", ""},
        {{"pump.dxf", "--name", "--help"}, no_file, Request::Help, "", "", ""},
        {{"--full", "--help"}, no_file, Request::Help, "", "", ""},
        // Only the first argument can ask for the version; "-h" and "-V" after the drawing
        // are arguments like any other.
        {{"pump.dxf", "--version"},
         no_file,
         Request::Convert,
         "pump.dxf",
         "unknown option: --version",
         ""},
        {{"pump.dxf", "-h", "-V"}, no_file, Request::Convert, "pump.dxf", "", "-h -V"},
        {{}, no_file, Request::Convert, "", "No file name given.", ""},
    };
    for (const Case& c : cases) {
        // The row without arguments needs its own label, because args[0] doesn't exist there.
        std::string shown = c.args.empty() ? "(none)" : c.args[0] + " ...";
        CommandLine command = read(c.args, c.names_file);
        EXPECT_EQ(command.request, c.request) << shown;
        EXPECT_EQ(command.error ? command.error->message : "", c.error) << shown;
        // The input path and the ignored arguments are compared only for a conversion without an
        // error. In the other rows their empty strings are filler and say nothing about what the
        // command holds.
        if (c.request != Request::Convert || !c.error.empty()) continue;
        EXPECT_EQ(command.options.input_path, c.input_path) << shown;
        // Joined with spaces, so both the order and the number of ignored arguments are checked:
        // "-h -V".
        std::string ignored;
        for (const std::string& arg : command.ignored)
            ignored += (ignored.empty() ? "" : " ") + arg;
        EXPECT_EQ(ignored, c.ignored) << shown;
    }
    // The order message is itself the usage; the others are followed by the usage line.
    EXPECT_FALSE(read({"--full", "pump.dxf"}).error->with_usage);
    EXPECT_TRUE(read({}).error->with_usage);
    // The byte 0xFF can't occur in UTF-8. The message must show it as the four characters \xFF and
    // not pass the raw byte on.
    CommandLine not_utf8 = read({"bad\xFF.dxf"});
    // Stops the test here if there is no error, since the next lines dereference it.
    ASSERT_TRUE(not_utf8.error);
    EXPECT_EQ(not_utf8.error->message, "bad\\xFF.dxf: the input path is not valid UTF-8");
    EXPECT_FALSE(not_utf8.error->with_usage);
}

// Every option with a value takes it after "=" or as the next argument; the next argument is
// its value unless it is an option or "-v".
TEST(CommandLine, OptionForms) {
    // The arguments are those after the drawing; options is the expected text in the form summary
    // gives, so it follows summary's order and not that of the arguments.
    struct Case {
        std::vector<std::string> args;
        std::string options;
    };
    // Some rows mark borders. "--name -x" takes "-x" as the value, because a single dash other
    // than "-v" is no option. "--name=a=b" splits at the first "=" only. "-v " with a trailing
    // space is not the flag and is ignored.
    const Case cases[] = {
        {{"--name=K1"}, "name=K1"},
        {{"--name", "K1"}, "name=K1"},
        {{"--name", "-x"}, "name=-x"},
        {{"--name", ""}, "name="},
        {{"--name=--x"}, "name=--x"},
        {{"--name=a=b"}, "name=a=b"},
        {{"--output", "out/k1.elmt"}, "output=out/k1.elmt"},
        {{"--svg", "p.svg", "-v"}, "svg=p.svg -v"},
        {{"-v", "--svg", "p.svg"}, "svg=p.svg -v"},
        {{"--full", "--max-primitives", "5"}, "full max=5"},
        {{"--full", "--monochrome", "--max-primitives=5"}, "full max=5 monochrome"},
        {{"--terminals", "T", "--fit"}, "fit terminals=T"},
        {{"--scale", "2.5"}, "scale=2.500000"},
        {{"--scale=1e12"}, "scale=1000000000000.000000"},
        {{"--scale=1e-12"}, "scale=0.000000"},
        {{"--scale=2", "3"}, "scale=2.000000 ignored:3"},
        {{"--scale=auto"}, "scale=auto"},
        {{"--scale", "auto", "--fit"}, "fit scale=auto"},
        {{"--name", "K1", "extra"}, "name=K1 ignored:extra"},
        // A switch never takes the next argument.
        {{"--fit", "extra"}, "fit ignored:extra"},
        // Without an option the two-argument rule: "-v" counts only alone.
        {{"-v"}, "-v"},
        {{"-v", "extra"}, "ignored:-v ignored:extra"},
        {{"-v", "-v"}, "ignored:-v ignored:-v"},
        {{"-V"}, "ignored:-V"},
        {{"-v "}, "ignored:-v "},
        // With one, "-v" counts anywhere.
        {{"-v", "extra", "--fit"}, "fit -v ignored:extra"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pump.dxf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandLine command = read(args);
        // The message is read only when the expectation fails, which is when an error exists, so
        // the dereference does no harm in a passing case.
        EXPECT_FALSE(command.error) << c.args[0] << ": " << command.error->message;
        EXPECT_EQ(command.request, Request::Convert);
        // Comparing the whole summary also catches an option or ignored argument that the case
        // didn't ask for.
        EXPECT_EQ(summary(command), c.options) << c.args[0];
        EXPECT_EQ(command.options.input_path, "pump.dxf");
    }
}

// Errors found after the drawing's path has been read: each must give the exact message and ask
// for the usage line. The rows cover misused switches, repeated options, missing or bad values,
// and options that need or exclude one another.
TEST(CommandLine, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
        // Defaulted so that only the row with ignored arguments has to name them.
        std::string ignored = ""; // the arguments ignored before the error
    };
    // The limit is the largest 64-bit unsigned value. The row with 18446744073709551616, one more,
    // must be refused and not wrap round to 0.
    const std::string whole = "is not a whole number from 0 to 18446744073709551615: ";
    const std::string positive = "the value of --scale is not a positive finite number: ";
    // The scale rows pair with those in OptionForms: 1e12 and 1e-12 are accepted there, while
    // 1.000001e12 and 9e-13 fail here, so both bounds are inclusive. 1e300 is a finite double and
    // gets the range message; 1e999 is beyond double and gets the other one. An empty --scale is
    // reported as not a positive number, where --output, --svg and --terminals have a message for
    // emptiness. In the last row "later" is missing from the ignored list, because reading stops
    // at the error.
    const Case cases[] = {
        {{"--full=yes"}, "option --full takes no value"},
        {{"--fit=yes"}, "option --fit takes no value"},
        {{"--full", "--monochrome=1"}, "option --monochrome takes no value"},
        {{"--full", "--full"}, "option --full is given twice"},
        {{"--name=a", "--name", "b"}, "option --name is given twice"},
        {{"--terminals=A", "--terminals", "B"}, "option --terminals is given twice"},
        {{"--scale", "2", "--scale=2"}, "option --scale is given twice"},
        {{"--scale=auto", "--scale", "2"}, "option --scale is given twice"},
        {{"--scale=2", "--scale=auto"}, "option --scale is given twice"},
        {{"--scale=AUTO"}, positive + "AUTO"},
        {{"--svg=a.svg", "--svg=b.svg"}, "option --svg is given twice"},
        {{"--full", "--max-primitives=1e6"}, "the value of --max-primitives " + whole + "1e6"},
        {{"--full", "--max-primitives", "-1"}, "the value of --max-primitives " + whole + "-1"},
        {{"--full", "--max-primitives=18446744073709551616"},
         "the value of --max-primitives " + whole + "18446744073709551616"},
        {{"--monochrome"}, "option --monochrome needs --full"},
        {{"--max-primitives=5"}, "option --max-primitives needs --full"},
        {{"--v"}, "unknown option: --v"},
        {{"--"}, "unknown option: --"},
        {{"--Name=x"}, "unknown option: --Name"},
        {{"--na\nme=x"}, "unknown option: --na\\x0Ame"},
        {{"--name"}, "option --name needs a value: --name=TEXT or --name TEXT"},
        {{"--name", "--fit"}, "option --name needs a value: --name=TEXT or --name TEXT"},
        {{"--output", "-v"}, "option --output needs a value: --output=FILE or --output FILE"},
        {{"--terminals", "-v"},
         "option --terminals needs a value: --terminals=LAYER or --terminals LAYER"},
        {{"--svg"}, "option --svg needs a value: --svg=FILE or --svg FILE"},
        {{"--scale"}, "option --scale needs a value: --scale=F or --scale F"},
        {{"--name=a\tb"}, "the value of --name holds a control character"},
        {{"--name", "\xFF"}, "the value of --name is not valid UTF-8"},
        {{"--output="}, "the value of --output is empty"},
        {{"--output", ""}, "the value of --output is empty"},
        {{"--svg="}, "the value of --svg is empty"},
        {{"--terminals="}, "the value of --terminals is empty"},
        {{"--scale="}, positive},
        {{"--scale", "0"}, positive + "0"},
        {{"--scale", "-2"}, positive + "-2"},
        {{"--scale=inf"}, positive + "inf"},
        {{"--scale=nan"}, positive + "nan"},
        {{"--scale=1e999"}, positive + "1e999"},
        {{"--scale=2mm"}, positive + "2mm"},
        {{"--scale= 2"}, positive + " 2"},
        {{"--scale=1.000001e12"}, "the value of --scale is outside 1e-12 to 1e12: 1.000001e12"},
        {{"--scale", "1e300"}, "the value of --scale is outside 1e-12 to 1e12: 1e300"},
        {{"--scale=9e-13"}, "the value of --scale is outside 1e-12 to 1e12: 9e-13"},
        {{"--output=k1.elmt", "-v"}, "-v and --output cannot be used together"},
        {{"-v", "--output", "k1.elmt"}, "-v and --output cannot be used together"},
        {{"extra", "--full=yes", "later"}, "option --full takes no value", "extra"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"pump.dxf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CommandLine command = read(args);
        // An assertion, as the lines below dereference the error; a row without one therefore ends
        // the test and the rows after it aren't run.
        ASSERT_TRUE(command.error) << c.error;
        EXPECT_EQ(command.error->message, c.error);
        // Holds for every row here, unlike the message about argument order in FirstArgument,
        // which comes without the usage line.
        EXPECT_TRUE(command.error->with_usage) << c.error;
        std::string ignored;
        // Joined without a separator, which is enough while a row expects at most one ignored
        // argument.
        for (const std::string& arg : command.ignored) ignored += arg;
        EXPECT_EQ(ignored, c.ignored) << c.error;
    }
}

} // namespace
} // namespace qm
