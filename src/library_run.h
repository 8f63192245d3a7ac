#pragma once

#include <string>
#include <vector>

namespace qm {

// True when the path names a folder, links followed: a run over every drawing below it.
bool names_folder(const std::string& path);

// Converts every drawing below the folder in args[1], each by a run of this program of its
// own, several at once, with the options that follow; returns the exit status. A usage error
// is a fatal stop, before anything is made.
int run_library(const std::vector<std::string>& args);

} // namespace qm
