/*
 * Runs the built program as a child process and collects what it did. start_quillmark prepares
 * arguments, environment and descriptors, forks, and returns a Child holding the pid, the read end
 * of the output pipe and the path of the error file. wait_quillmark must follow once for each
 * Child: it drains the pipe, reaps the process and removes the error file. Standard error goes to
 * a file rather than a second pipe, so the child cannot block on it while the test reads standard
 * output.
 */
#include "run_program.h"

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace qm::test {

namespace {

// The test runner's environment without the names being set, followed by the added entries.
std::vector<std::string> child_environment(const RunOptions& options) {
    std::vector<std::string> add = options.env;
    if (options.without_tmpfile) {
        add.push_back("LD_PRELOAD=" QUILLMARK_NO_TMPFILE_SHIM);
        // The sanitizer runtime would otherwise insist on being loaded first.
        add.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    }
    std::vector<std::string> envs;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Names are compared with their "=" included, so adding "PATH=/x" replaces "PATH=/bin" but
        // leaves "PATHEXT=" alone.
        for (const auto& a : add)
            if (entry.substr(0, entry.find('=') + 1) == a.substr(0, a.find('=') + 1))
                replaced = true;
        if (!replaced) envs.push_back(entry);
    }
    envs.insert(envs.end(), add.begin(), add.end());
    return envs;
}

// Reads the child's standard output to its end.
std::string read_rest(const Child& child) {
    std::string got;
    char buf[65536];
    // Ends at end of file or on a read error, and at once when there is no pipe to read.
    while (child.out_fd >= 0) {
        ssize_t n = ::read(child.out_fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

} // namespace

Child start_quillmark(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const RunOptions& options) {
    std::vector<std::string> argv_s = {QUILLMARK_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s = child_environment(options);
    // These hold pointers into argv_s and env_s, which must be complete by now: growing either
    // vector could move the characters of its strings.
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    Child child;
    int err_fd = -1;
    bool shared = options.shared_output_fd >= 0;
    if (!options.stderr_closed && !shared) {
        // mkstemp writes the chosen name into this array, so it cannot be a string literal.
        char err_template[] = "/tmp/qmchild-err-XXXXXX";
        err_fd = ::mkstemp(err_template);
        if (err_fd < 0) throw std::runtime_error("mkstemp failed");
        child.err_path = err_template;
    }
    int out[2] = {-1, -1};
    if (shared) {
        // Left to the dup2 calls below.
    } else if (options.stdout_to == Stdout::Read || options.stdout_to == Stdout::ClosedPipe) {
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // With the read end closed before the fork, no reader exists by the time the child first
        // writes.
        if (options.stdout_to == Stdout::ClosedPipe) {
            ::close(out[0]);
            out[0] = -1;
        }
    } else if (options.stdout_to == Stdout::FullDevice) {
        out[1] = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (out[1] < 0) throw std::runtime_error("cannot open /dev/full");
    }
    // The kernel may grant more than the 4096 bytes asked for, so the filler follows the size
    // returned: with 4096 and a room of 100 it is 3996 bytes. The '#' characters come first in
    // what the test later reads. Without a pipe as output, fcntl fails and this throws.
    if (options.stdout_room != 0) {
        int size = ::fcntl(out[1], F_SETPIPE_SZ, 4096);
        if (size < 0 || static_cast<size_t>(size) < options.stdout_room)
            throw std::runtime_error("cannot size the pipe");
        std::string filler(static_cast<size_t>(size) - options.stdout_room, '#');
        if (::write(out[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size()))
            throw std::runtime_error("cannot fill the pipe");
    }
    int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error("cannot open /dev/null");

    // Everything the child needs is prepared above: after fork it only makes system calls.
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The descriptors above are all past 2, so each dup2 leaves the others alone.
        ::dup2(in, 0);
        // A descriptor made by dup2 does not inherit close-on-exec, so 0 to 2 stay open in the
        // program while the originals vanish at exec.
        if (out[1] >= 0) ::dup2(out[1], 1);
        if (err_fd >= 0) ::dup2(err_fd, 2);
        if (shared) {
            ::dup2(options.shared_output_fd, 1);
            ::dup2(options.shared_output_fd, 2);
        }
        if (options.stdin_closed) ::close(0);
        if (options.stdout_to == Stdout::Closed) ::close(1);
        if (options.stderr_closed) ::close(2);
        // mkstemp sets no close-on-exec flag, so this one has to be closed by hand.
        if (err_fd >= 0) ::close(err_fd);
        // _exit skips the exit handlers and stream buffers inherited from the test runner, which
        // would otherwise run or be flushed twice. The test sees 126 here and 127 when exec fails.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        // Ignored signals and the blocked mask both survive exec, so each is reset.
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM}) ::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.address_space_limit != 0) {
            rlimit limit{options.address_space_limit, options.address_space_limit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        // A pending alarm survives exec.
        ::alarm(options.time_limit_s);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in);
    // The test's copy of the write end has to go: while it is open, read_rest would never see the
    // end of the output.
    if (out[1] >= 0) ::close(out[1]);
    if (err_fd >= 0) ::close(err_fd);
    child.pid = pid;
    child.out_fd = out[0];
    return child;
}

RunResult wait_quillmark(Child& child) {
    RunResult r;
    // Reading comes before waiting, since a child with more output than the pipe holds would block
    // in its write and never end.
    r.out = read_rest(child);
    if (child.out_fd >= 0) ::close(child.out_fd);
    int wstatus = 0;
    ::waitpid(child.pid, &wstatus, 0);
    r.exited = WIFEXITED(wstatus);
    // A run stopped by the time limit gives 128 + 14 = 142, with exited false.
    r.status = r.exited ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (!child.err_path.empty()) {
        r.err = read_file(child.err_path);
        std::filesystem::remove(child.err_path);
    }
    return r;
}

RunResult run_quillmark(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                        const RunOptions& options) {
    Child child = start_quillmark(args, cwd, options);
    return wait_quillmark(child);
}

RunResult run_quillmark(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                        const std::vector<std::string>& env) {
    RunOptions options;
    options.env = env;
    return run_quillmark(args, cwd, options);
}

// Judged by how this code itself is compiled, so it answers for the program only when both are
// built with the same flags. The __has_feature test is nested because a compiler without it could
// not parse it in the #elif.
bool built_with_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace qm::test
