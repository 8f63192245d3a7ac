#pragma once

#include <cstdint>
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
    std::optional<std::string> svg_path = {};    // --svg: where the picture of the element goes
    bool full = false; // --full: every entity CAD shows, block references expanded
    std::optional<std::uint64_t> max_primitives = {}; // --max-primitives: the expansion's limit
    bool monochrome = false; // --monochrome: the full conversion draws every primitive black
    bool fit = false;        // --fit: the frame the editor saves around the drawn content
    std::optional<std::string> terminal_layer = {}; // --terminals: POINTs here are terminals
    std::optional<double> scale = {};               // --scale: every length multiplied
    bool scale_auto = false; // --scale=auto: the scale from $INSUNITS that grids the terminals
};

// The range of --scale.
inline constexpr double MIN_SCALE = 1e-12;
inline constexpr double MAX_SCALE = 1e12;

enum class OptionId { Name, Output, Svg, Full, MaxPrimitives, Monochrome, Fit, Terminals, Scale };

// One option that may follow the drawing, written "--NAME" or "--NAME=VALUE".
struct OptionRow {
    OptionId id;
    std::string_view name;       // without the leading "--"
    std::string_view value_name; // empty for an option that takes no value
    std::string_view help;       // one line for the usage text
};

// Every option the program accepts, in the order the usage text lists them.
inline constexpr OptionRow OPTIONS[] = {
    {OptionId::Name, "name", "TEXT", "the element's name text instead of the cut path"},
    {OptionId::Output, "output", "FILE", "write the element to FILE, not beside the drawing"},
    {OptionId::Svg, "svg", "FILE", "also write a picture of the element to FILE, in SVG"},
    {OptionId::Full, "full", "", "draw the drawing as CAD shows it, blocks expanded"},
    {OptionId::MaxPrimitives, "max-primitives", "N",
     "refuse a full conversion above N primitives (10000000)"},
    {OptionId::Monochrome, "monochrome", "", "with --full, draw every primitive in black"},
    {OptionId::Fit, "fit", "", "the frame the editor saves around the drawn content"},
    {OptionId::Terminals, "terminals", "LAYER", "the POINTs on LAYER become terminals"},
    {OptionId::Scale, "scale", "F", "every length times F (1e-12 to 1e12), or auto"},
};

} // namespace qm
