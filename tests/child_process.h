#pragma once
// The built program run as a child whose limits a test sets: a time limit, an address-space
// limit, a library preloaded, standard output read while it runs.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qm::test {

struct ChildOptions {
    std::vector<std::string> env; // "NAME=value" added to (or overriding) the environment
    unsigned time_limit_s = 60;   // SIGALRM ends a child that hangs
    unsigned long long address_space_limit = 0; // bytes; 0 for none
    bool without_tmpfile = false;               // O_TMPFILE fails, as on a file system without it
    // When not 0, standard output is a full pipe but for this many bytes: the child blocks in
    // the write that would go past them until the test reads.
    size_t stdout_room = 0;
};

struct Child {
    pid_t pid = -1;
    int out_fd = -1;                // read end of the child's standard output
    std::filesystem::path err_path; // its standard error
};

// Starts the built program with these arguments in `cwd`; the stop signals have their default
// action in it, whatever the test runner set.
Child start_child(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                  const ChildOptions& options);

// Reads the child's standard output until `text` has appeared or the output ends; returns
// what was read.
std::string read_until(Child& child, const std::string& text);

struct ChildResult {
    bool exited = false;
    int status = -1; // exit status, or the signal that ended it
    std::string out, err;
};

ChildResult wait_child(Child& child);

// A run from start to end.
ChildResult run_child(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const ChildOptions& options = {});

// Whether the program under test is built with the address sanitizer, which reserves far more
// address space than any limit leaves and aborts on a failed allocation by itself.
bool built_with_address_sanitizer();

} // namespace qm::test
