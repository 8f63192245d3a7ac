#pragma once
// The built program run as a child in a folder the test chose: its standard streams, limits
// and environment set by the test, its output and exit status given back.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qm::test {

// Where the program's standard output goes.
enum class Stdout {
    Read,       // a pipe the test reads
    Closed,     // descriptor 1 not open
    FullDevice, // /dev/full: every write fails for want of space
    ClosedPipe, // a pipe whose reader is gone
};

struct RunOptions {
    std::vector<std::string> env; // "NAME=value" added to (or overriding) the environment
    unsigned time_limit_s = 60;   // SIGALRM ends a child that hangs
    unsigned long long address_space_limit = 0; // bytes; 0 for none
    bool without_tmpfile = false;               // O_TMPFILE fails, as on a file system without it
    // When not 0, standard output is a full pipe but for this many bytes: the child blocks in
    // the write that would go past them until the test reads.
    size_t stdout_room = 0;
    Stdout stdout_to = Stdout::Read;
    bool stdin_closed = false; // otherwise standard input is /dev/null
    bool stderr_closed = false;
    // When not -1, standard output and standard error both go to this descriptor, which stays
    // the test's; the result then holds neither.
    int shared_output_fd = -1;
};

struct RunResult {
    bool exited = false;
    int status = -1; // exit status, or 128 + the signal that ended the run
    std::string out, err;
};

// A program started and not yet waited for.
struct Child {
    pid_t pid = -1;
    int out_fd = -1;                // read end of its standard output, or -1
    std::filesystem::path err_path; // its standard error, or empty when closed
};

// Starts the built program with these arguments in `cwd`; the stop signals have their default
// action in it, whatever the test runner set.
Child start_quillmark(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const RunOptions& options = {});

// Reads the rest of the output and waits for the end of the run.
RunResult wait_quillmark(Child& child);

// A run from start to end.
RunResult run_quillmark(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                        const RunOptions& options = {});
RunResult run_quillmark(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                        const std::vector<std::string>& env);

// Whether the program under test is built with the address sanitizer, which reserves far more
// address space than any limit leaves and aborts on a failed allocation by itself.
bool built_with_address_sanitizer();

} // namespace qm::test
