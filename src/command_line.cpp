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

std::string usage_text() {
    std::string text = std::string(USAGE) + "\n       quillmark --help | --version\n\n";
    text += "Converts a CAD drawing (text DXF, binary DXF or DXB) into an element file\n"
            "(.elmt).\n"
            "\n"
            "File mode (the default) writes the element beside the drawing, its path with\n"
            "the last four bytes replaced by \".elmt\", and prints a report. With -v as the\n"
            "only argument after the drawing, or together with an option, the element is\n"
            "printed on standard output instead and no file is made. Other arguments after\n"
            "the drawing are ignored with a warning.\n"
            "\n"
            "Options (after the drawing):\n";
    // One column for every help text, past the longest option.
    constexpr size_t COLUMN = 24;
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
    entry("  --help", "this text (as the only argument)");
    entry("  --version", "the version (as the only argument)");
    text += "\n"
            "Exit status:\n"
            "  0    the run completed\n"
            "  1    the drawing could not be loaded\n"
            "  101  the run stopped: a usage error, an output that cannot be made or written,\n"
            "       standard output that cannot be written\n";
    return text;
}

bool names_no_file(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

namespace {

[[noreturn]] void option_failure(const std::string& message) {
    fatal_stop(message, USAGE);
}

void refuse_twice(bool given, std::string_view name) {
    if (given) option_failure("option --" + std::string(name) + " is given twice");
}

void set_once(std::optional<std::string>& field, std::string_view value, std::string_view name) {
    refuse_twice(field.has_value(), name);
    field = std::string(value);
}

// A path or a layer name: one that is empty names nothing.
void set_named_once(std::optional<std::string>& field, std::string_view value,
                    std::string_view name) {
    if (value.empty()) option_failure("the value of --" + std::string(name) + " is empty");
    set_once(field, value, name);
}

// A decimal number, written whole, above 0 and finite.
std::optional<double> scale_factor(std::string_view text) {
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
    return value;
}

void apply_option(const std::string& arg, RunOptions& options) {
    std::string_view body = std::string_view(arg).substr(2);
    size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    const OptionRow* row = nullptr;
    for (const OptionRow& option : OPTIONS)
        if (option.name == name) row = &option;
    std::string dashed = "--" + std::string(name);
    if (row == nullptr) option_failure("unknown option: " + shown_text(dashed, NonUtf8Bytes::Kept));
    if (row->value_name.empty()) {
        if (equals != std::string_view::npos)
            option_failure("option " + dashed + " takes no value");
        if (row->id == OptionId::Full) {
            refuse_twice(options.full, name);
            options.full = true;
        }
        if (row->id == OptionId::Monochrome) {
            refuse_twice(options.monochrome, name);
            options.monochrome = true;
        }
        if (row->id == OptionId::Fit) options.fit = true;
        return;
    }
    if (equals == std::string_view::npos)
        option_failure("option " + dashed + " needs a value: " + dashed + "=" +
                       std::string(row->value_name));
    std::string_view value = body.substr(equals + 1);
    if (!is_valid_utf8(value)) option_failure("the value of " + dashed + " is not valid UTF-8");
    switch (row->id) {
    case OptionId::Name:
        // The name is element text, where XML allows no control characters.
        if (std::any_of(value.begin(), value.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            option_failure("the value of " + dashed + " holds a control character");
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
        refuse_twice(options.scale.has_value(), name);
        options.scale = scale_factor(value);
        if (!options.scale)
            option_failure("the value of " + dashed + " is not a positive finite number: " +
                           shown_text(value, NonUtf8Bytes::Kept));
        break;
    case OptionId::Full:
    case OptionId::Fit:
    case OptionId::Monochrome:
        break;
    }
}

void warn_ignored(const std::string& arg) {
    print_stderr("Warning: ignored argument: " + shown_text(arg, NonUtf8Bytes::Kept) + "\n");
}

} // namespace

// Without an option the two-argument rule holds: "-v" counts only as the sole argument after
// the drawing. Once an option is given, "-v" anywhere after the drawing counts.
RunOptions parse_command_line(const std::vector<std::string>& args) {
    if (args.size() < 2) fatal_stop("No file name given.", USAGE);
    RunOptions options;
    options.input_path = args[1];
    if (!is_valid_utf8(options.input_path))
        fatal_stop(shown_text(options.input_path) + ": the input path is not valid UTF-8");
    auto rest = std::span(args).subspan(2);
    bool any_option = std::any_of(rest.begin(), rest.end(),
                                  [](const std::string& a) { return a.starts_with("--"); });
    if (!any_option) {
        options.stdout_mode = rest.size() == 1 && rest[0] == "-v";
        if (!options.stdout_mode)
            for (const std::string& arg : rest) warn_ignored(arg);
        return options;
    }
    for (const std::string& arg : rest) {
        if (arg.starts_with("--"))
            apply_option(arg, options);
        else if (arg == "-v")
            options.stdout_mode = true;
        else
            warn_ignored(arg);
    }
    if (options.stdout_mode && options.output_path)
        option_failure("-v and --output cannot be used together");
    // Only the full conversion has colours to take away.
    if (options.monochrome && !options.full) option_failure("option --monochrome needs --full");
    // Only the full conversion expands anything to limit.
    if (options.max_primitives && !options.full)
        option_failure("option --max-primitives needs --full");
    return options;
}

} // namespace qm
