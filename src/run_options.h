#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The settings taken from the command line.
struct RunOptions {
    std::string input_path;
    bool stdout_mode = false;
    std::optional<std::string> name_text = {}; // --name: the element's name instead of the cut path
    std::optional<std::string> output_path = {}; // --output: where the element goes instead
    bool monochrome = false; // --monochrome: the full conversion draws every primitive black
};

enum class OptionId { Name, Output, Monochrome };

// One option that may follow the drawing, written "--NAME" or "--NAME=VALUE".
struct OptionSpec {
    OptionId id;
    std::string_view name;       // without the leading "--"
    std::string_view value_name; // empty for an option that takes no value
    std::string_view help;       // one line for the usage text
};

// Every option the program accepts, in the order the usage text lists them. Conversion options
// join this table as they are built (--full, --max-primitives=N, --monochrome, --fit,
// --terminals=LAYER, --scale=F, --svg=FILE); until then they are unknown options.
inline constexpr OptionSpec OPTIONS[] = {
    {OptionId::Name, "name", "TEXT", "the element's name text instead of the cut path"},
    {OptionId::Output, "output", "FILE", "write the element to FILE, not beside the drawing"},
    {OptionId::Monochrome, "monochrome", "", "with --full, draw every primitive in black"},
};

} // namespace qm
