#pragma once

#include <string>

namespace qm {

// The two settings taken from the command line.
struct RunOptions {
    std::string input_path;
    bool stdout_mode = false;
};

} // namespace qm
