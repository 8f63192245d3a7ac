#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run_options.h"

namespace qm {

// The one-line usage that follows every usage error.
inline constexpr std::string_view USAGE = "Usage: quillmark <drawing.dxf> [--option...] [-v]";

// The text --help prints.
std::string usage_text();

// True when nothing, not even a dangling link, stands at `path`.
bool names_no_file(const std::string& path);

// Whether an argument can be the value of the option before it: not an option itself, nor the
// flag. A value of that form is written after "=".
bool can_be_option_value(const std::string& arg);

// What the command line asks for.
enum class Request { Convert, Help, Version };

// A command line that cannot be run: what is wrong, and whether the usage line follows.
struct UsageError {
    std::string message;
    bool with_usage = true;
};

// The command line as read. Reading stops at the first usage error; `ignored` then holds the
// arguments ignored before it, in order.
struct CommandLine {
    Request request = Request::Convert;
    RunOptions options;
    std::vector<std::string> ignored; // arguments after the drawing that count for nothing
    std::optional<UsageError> error;
};

// Asked only of a first argument that could also be a flag, which names the drawing when
// something stands at that path.
using PathCheck = bool (*)(const std::string& path);

// The whole argument list, the program's name first.
CommandLine read_command_line(
    const std::vector<std::string>& args,
    PathCheck names_file = [](const std::string& path) { return !names_no_file(path); });

// The settings of a conversion from a command line read for one: the ignored arguments get a
// warning, a usage error is a fatal stop.
RunOptions options_or_stop(CommandLine command);

} // namespace qm
