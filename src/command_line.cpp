// The command line: the drawing, the options after it and the usage text.
#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <sys/stat.h>

#include "console.h"
#include "fatal_stop.h"
#include "shown_text.h"
#include "utf8.h"

namespace qm {

// The option lines come from OPTIONS, the table that find_option also searches, so a row added
// there is both accepted and listed. The entries for -v, -h and -V have no row and are written by
// hand.
std::string usage_text() {
    std::string text =
        std::string(USAGE) +
        "\n       quillmark <folder> [--output=FOLDER] [--jobs=N] [--timeout=SECONDS]"
        "\n                 [--svg] [--quiet] [--option...]"
        "\n       quillmark -h | --help | -V | --version\n\n";
    text += "Converts a CAD drawing (text DXF, binary DXF or DXB) into an element file\n"
            "(.elmt).\n"
            "\n"
            "File mode (the default) writes the element beside the drawing, its path with\n"
            "the last four bytes replaced by \".elmt\", and prints a report. With -v as the\n"
            "only argument after the drawing, or together with an option, the element is\n"
            "printed on standard output instead and no file is made. Other arguments after\n"
            "the drawing are ignored with a warning.\n"
            "\n"
            "With a folder in the drawing's place, every drawing below it is converted, each\n"
            "by a run of its own with the same options (see the manual).\n"
            "\n"
            "Options (after the drawing; a value follows its option after \"=\" or as the\n"
            "next argument, --output=FILE or --output FILE):\n";
    // One column for every help text, past the longest option.
    constexpr size_t COLUMN = 24;
    // Pads the form to the column, but leaves at least two spaces: "  -v" is filled up to 24
    // characters, while a form of 23 would become 25 and push its help text one place right.
    auto entry = [&](std::string form, std::string_view help) {
        form.resize(std::max(form.size() + 2, COLUMN), ' ');
        text += form + std::string(help) + "\n";
    };
    for (const OptionRow& option : OPTIONS) {
        std::string form = "  --" + std::string(option.name);
        if (!option.value_name.empty()) form += "=" + std::string(option.value_name);
        entry(form, option.help);
    }
    entry("  -v", "standard-output mode (not with --output)");
    entry("  -h, --help", "this text (first, or --help anywhere after the drawing)");
    entry("  -V, --version", "the version (as the first argument)");
    text += "\n"
            "Exit status:\n"
            "  0    the run completed\n"
            "  1    the drawing could not be loaded\n"
            "  101  the run stopped: a usage error, an output that cannot be made or written,\n"
            "       standard output that cannot be written\n";
    return text;
}

// Applies only to a value given as the next argument; one joined with "=" is not checked here. A
// single dash or "-5" is accepted, while "-v" and anything starting with "--" keep their own
// meaning.
bool can_be_option_value(const std::string& arg) {
    return !arg.starts_with("--") && arg != "-v";
}

bool names_no_file(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still counts as a name in use.
    // Other failures, such as a denied directory, give false because they do not prove that the
    // name is free. errno is read only after a failed call.
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

namespace {

// Reading an argument list stops at its first usage error, thrown from deep in an option's
// value and caught once at the top.
struct Refusal {
    UsageError error;
};

// Never returns, so callers may rely on the condition they tested, such as a row that is not null.
// The true asks for the usage line with the message.
[[noreturn]] void option_failure(const std::string& message) {
    throw Refusal{{message, true}};
}

void refuse_twice(bool given, std::string_view name) {
    if (given) option_failure("option --" + std::string(name) + " is given twice");
}

// Presence is tested, not content: a first value that was empty still makes a second one a repeat.
void set_once(std::optional<std::string>& field, std::string_view value, std::string_view name) {
    refuse_twice(field.has_value(), name);
    field = std::string(value);
}

// A path or a layer name: one that is empty names nothing.
void set_named_once(std::optional<std::string>& field, std::string_view value,
                    std::string_view name) {
    // Emptiness is tested before repetition, so "--output=a --output=" is reported as an empty
    // value.
    if (value.empty()) option_failure("the value of --" + std::string(name) + " is empty");
    set_once(field, value, name);
}

// A decimal number, written whole, above 0 and finite.
std::optional<double> scale_factor(std::string_view text) {
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading space and takes no plus sign. The end check refuses "2mm", where
    // reading stops at the first m, and the error code refuses "1e400", which is out of range.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", so a successful parse alone is not enough.
    if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
    return value;
}

// Expects the name without its dashes and matches it exactly, case included. Null means that there
// is no such option.
const OptionRow* find_option(std::string_view name) {
    for (const OptionRow& option : OPTIONS)
        if (option.name == name) return &option;
    return nullptr;
}

void apply_switch(const OptionRow& row, RunOptions& options) {
    if (row.id == OptionId::Full) {
        refuse_twice(options.full, row.name);
        options.full = true;
    }
    if (row.id == OptionId::Monochrome) {
        refuse_twice(options.monochrome, row.name);
        options.monochrome = true;
    }
    // Unlike the two switches above, this one may be repeated; setting it again changes nothing.
    if (row.id == OptionId::Fit) options.fit = true;
}

void apply_value(const OptionRow& row, std::string_view value, RunOptions& options) {
    std::string_view name = row.name;
    std::string dashed = "--" + std::string(name);
    // Checked before the switch, so it covers every option with a value, and before any message
    // below that quotes the value.
    if (!is_valid_utf8(value)) option_failure("the value of " + dashed + " is not valid UTF-8");
    switch (row.id) {
    case OptionId::Name:
        // The name is element text, where XML allows no control characters.
        if (std::any_of(value.begin(), value.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            option_failure("the value of " + dashed + " holds a control character");
        // An empty name is accepted here, unlike an empty path or layer, which set_named_once
        // refuses.
        set_once(options.name_text, value, name);
        break;
    case OptionId::Output:
        set_named_once(options.output_path, value, name);
        break;
    case OptionId::Svg:
        set_named_once(options.svg_path, value, name);
        break;
    case OptionId::MaxPrimitives: {
        refuse_twice(options.max_primitives.has_value(), name);
        std::uint64_t limit = 0;
        // The unsigned parse takes no sign, so "-1" is refused rather than wrapped. "10k" fails
        // because text is left over, and 18446744073709551616 because it is one past the largest
        // value; 0 is accepted.
        auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), limit);
        if (value.empty() || failed != std::errc() || end != value.data() + value.size())
            option_failure("the value of " + dashed + " is not a whole number from 0 to " +
                           std::to_string(UINT64_MAX) + ": " +
                           shown_text(value, NonUtf8Bytes::Kept));
        options.max_primitives = limit;
        break;
    }
    case OptionId::Terminals:
        set_named_once(options.terminal_layer, value, name);
        break;
    case OptionId::Scale:
        // Two fields hold this one option, so both are tested: "--scale=auto --scale=2" is a
        // repeat too.
        refuse_twice(options.scale.has_value() || options.scale_auto, name);
        if (value == "auto") {
            options.scale_auto = true;
            break;
        }
        // A failed parse leaves the field empty, which the next test turns into a refusal.
        options.scale = scale_factor(value);
        if (!options.scale)
            option_failure("the value of " + dashed + " is not a positive finite number: " +
                           shown_text(value, NonUtf8Bytes::Kept));
        // Past these, every number written would run to dozens of digits or more.
        if (*options.scale < MIN_SCALE || *options.scale > MAX_SCALE)
            option_failure("the value of " + dashed +
                           " is outside 1e-12 to 1e12: " + shown_text(value, NonUtf8Bytes::Kept));
        break;
    // These are handled by apply_switch and store nothing here. With the ids named and no default,
    // a compiler that checks enum switches can warn when a new one is not handled.
    case OptionId::Full:
    case OptionId::Fit:
    case OptionId::Monochrome:
        break;
    }
}

// Returns true when the option took `next` as its value.
bool apply_option(const std::string& arg, const std::string* next, RunOptions& options) {
    std::string_view body = std::string_view(arg).substr(2);
    // Only the first "=" separates: "--output=a=b.elmt" has the name "output" and the value
    // "a=b.elmt". Without one, the position is npos and the name is the whole body.
    size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    const OptionRow* row = find_option(name);
    std::string dashed = "--" + std::string(name);
    if (row == nullptr) option_failure("unknown option: " + shown_text(dashed, NonUtf8Bytes::Kept));
    if (row->value_name.empty()) {
        // The sign itself is refused, not just a value after it, so "--full=" fails as well.
        if (equals != std::string_view::npos)
            option_failure("option " + dashed + " takes no value");
        apply_switch(*row, options);
        return false;
    }
    // A joined value is unambiguous, so it may be empty at this point or begin with dashes;
    // apply_value decides whether the option allows it.
    if (equals != std::string_view::npos) {
        apply_value(*row, body.substr(equals + 1), options);
        return false;
    }
    // A null pointer means the option is the last argument. It must be tested first, because the
    // second test dereferences it.
    if (next == nullptr || !can_be_option_value(*next))
        option_failure("option " + dashed + " needs a value: " + dashed + "=" +
                       std::string(row->value_name) + " or " + dashed + " " +
                       std::string(row->value_name));
    apply_value(*row, *next, options);
    return true;
}

// Without an option the two-argument rule holds: "-v" counts only as the sole argument after
// the drawing. Once an option is given, "-v" anywhere after the drawing counts.
void read_arguments(std::span<const std::string> rest, CommandLine& command) {
    RunOptions& options = command.options;
    // Decided over the whole list before anything is read, because a later option changes what an
    // earlier "-v" means.
    bool any_option = std::any_of(rest.begin(), rest.end(),
                                  [](const std::string& a) { return a.starts_with("--"); });
    if (!any_option) {
        // With "-v extra" and no option, the mode stays off and both arguments are reported as
        // ignored.
        options.stdout_mode = rest.size() == 1 && rest[0] == "-v";
        if (!options.stdout_mode) command.ignored.assign(rest.begin(), rest.end());
        return;
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg.starts_with("--")) {
            // The extra step skips an argument that was taken as a value; otherwise it would be
            // read again and reported as ignored.
            if (apply_option(arg, i + 1 < rest.size() ? &rest[i + 1] : nullptr, options)) ++i;
        } else if (arg == "-v")
            options.stdout_mode = true;
        else
            command.ignored.push_back(arg);
    }
    // Combinations are checked only after the loop, so order does not matter: "--monochrome
    // --full" is as good as "--full --monochrome".
    if (options.stdout_mode && options.output_path)
        option_failure("-v and --output cannot be used together");
    // Only the full conversion has colours to take away.
    if (options.monochrome && !options.full) option_failure("option --monochrome needs --full");
    // Only the full conversion expands anything to limit.
    if (options.max_primitives && !options.full)
        option_failure("option --max-primitives needs --full");
}

} // namespace

// Expects the program name in args[0]. Usage errors are returned in the result, not thrown, and
// names_file is asked only about a first argument that starts with a dash.
CommandLine read_command_line(const std::vector<std::string>& args, PathCheck names_file) {
    CommandLine command;
    if (args.size() < 2) {
        command.error = UsageError{"No file name given.", true};
        return command;
    }
    const std::string& first = args[1];
    // A first argument that names a file is the drawing, whatever it looks like: a drawing
    // called "--help" is still converted.
    bool flag_first = first.starts_with('-') && !names_file(first);
    if (flag_first && (first == "-h" || first == "--help")) {
        command.request = Request::Help;
        return command;
    }
    if (flag_first && (first == "-V" || first == "--version")) {
        command.request = Request::Version;
        return command;
    }
    // No option takes "--help" as its value, so wherever it stands it asks for the usage.
    if (std::find(args.begin() + 2, args.end(), "--help") != args.end()) {
        // Comes before the option and path checks, so a request for help succeeds even when other
        // arguments are wrong.
        command.request = Request::Help;
        return command;
    }
    // Catches options put first, as in "--full a.dxf". A first argument with a single dash that
    // matched nothing above goes on as the input path.
    if (flag_first && first.starts_with("--")) {
        command.error = UsageError{
            "options go after the drawing: quillmark <drawing.dxf> [--option...] [-v]", false};
        return command;
    }
    command.options.input_path = first;
    if (!is_valid_utf8(first)) {
        command.error =
            UsageError{shown_text(first) + ": the input path is not valid UTF-8", false};
        return command;
    }
    try {
        // The size check at the top makes skipping two entries valid; with only a drawing given,
        // the span is empty.
        read_arguments(std::span(args).subspan(2), command);
    } catch (Refusal& refusal) {
        // Options read before the refusal stay in the result, so a caller must look at the error
        // before using them.
        command.error = std::move(refusal.error);
    }
    return command;
}

// Does not look at the request, so help and version must be dealt with before this call. Warnings
// are printed before the error check and therefore appear even when the run then stops.
RunOptions options_or_stop(CommandLine command) {
    for (const std::string& arg : command.ignored)
        print_stderr("Warning: ignored argument: " + shown_text(arg, NonUtf8Bytes::Kept) + "\n");
    if (command.error)
        fatal_stop(command.error->message, command.error->with_usage ? USAGE : std::string_view());
    // The explicit move is needed because a member of a local object is not moved on return by
    // itself and would be copied.
    return std::move(command.options);
}

} // namespace qm
