#pragma once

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

// The settings of a run from the whole argument list, the program's name first. A usage error
// is a fatal stop; arguments it ignores get a warning.
RunOptions parse_command_line(const std::vector<std::string>& args);

} // namespace qm
