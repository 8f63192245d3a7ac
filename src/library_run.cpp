// A run over a folder: every drawing below it is converted by a run of this program of its
// own, started without a shell, so that a drawing that crashes or stops its run takes only
// that drawing down, and no file name can change what is run.
#include "library_run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <set>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "dxf/reader.h"
#include "fatal_stop.h"
#include "file_writer.h"
#include "os_support.h"
#include "output_stream.h"
#include "run_options.h"
#include "shown_text.h"
#include "utf8.h"

extern char** environ;

namespace qm {

namespace {

constexpr std::string_view LIBRARY_USAGE =
    "Usage: quillmark <folder> [--output=FOLDER] [--jobs=N] [--timeout=SECONDS] [--svg] [--quiet] "
    "[--option...]";

// Far more than any machine has cores; each run at once holds two pipes open.
constexpr unsigned MAX_JOBS = 1024;
// A week, in seconds.
constexpr unsigned MAX_TIMEOUT = 604800;
// How long a run stopped for its time has to end before it is killed.
constexpr std::chrono::seconds KILL_GRACE{5};

// How much of a file is read to tell whether it is a drawing.
constexpr size_t HEAD_BYTES = 1024;

// The contact sheet's first line, so that a later run replaces only a sheet it wrote.
constexpr std::string_view SHEET_MARK = "<!DOCTYPE html><!-- quillmark contact sheet -->";
constexpr std::string_view SHEET_NAME = "index.html";

struct LibraryOptions {
    std::string folder;
    // The top of the mirrored tree; without it each element goes beside its drawing.
    std::optional<std::string> output_folder;
    std::optional<unsigned> jobs;
    std::optional<unsigned> timeout_s; // a drawing's run is stopped past it
    bool quiet = false;
    bool pictures = false;
    bool named = false;              // --name given: every element gets that name
    std::vector<std::string> passed; // the options every drawing's run is given as they are
};

[[noreturn]] void usage_failure(const std::string& message) {
    fatal_stop(message, LIBRARY_USAGE);
}

std::string shown_argument(std::string_view arg) {
    return shown_text(arg, NonUtf8Bytes::Kept);
}

unsigned parse_count(std::string_view name, std::string_view value, unsigned max) {
    unsigned count = 0;
    auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (value.empty() || failed != std::errc() || end != value.data() + value.size() || count < 1 ||
        count > max)
        usage_failure("the value of --" + std::string(name) + " is not a whole number from 1 to " +
                      std::to_string(max) + ": " + shown_argument(value));
    return count;
}

LibraryOptions parse_library_options(const std::vector<std::string>& args) {
    LibraryOptions options;
    options.folder = args[1];
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-v")
            usage_failure("-v does not go with a folder: every element is written to a file");
        if (!arg.starts_with("--"))
            usage_failure("after a folder only options are taken, not " + shown_argument(arg));
        size_t equals = arg.find('=');
        std::string name =
            arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        std::optional<std::string> value;
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        // A value written after "=" or as the next argument.
        auto take_value = [&](std::string_view value_name) {
            if (value) return *value;
            if (i + 1 >= args.size() || !can_be_option_value(args[i + 1]))
                usage_failure("option --" + name + " needs a value: --" + name + "=" +
                              std::string(value_name) + " or --" + name + " " +
                              std::string(value_name));
            return args[++i];
        };
        auto refuse_value = [&](std::string_view why) {
            if (value) usage_failure("option --" + name + " takes no value" + std::string(why));
        };
        if (name == "jobs") {
            if (options.jobs) usage_failure("option --jobs is given twice");
            options.jobs = parse_count(name, take_value("N"), MAX_JOBS);
        } else if (name == "timeout") {
            if (options.timeout_s) usage_failure("option --timeout is given twice");
            options.timeout_s = parse_count(name, take_value("SECONDS"), MAX_TIMEOUT);
        } else if (name == "quiet") {
            refuse_value("");
            options.quiet = true;
        } else if (name == "svg") {
            refuse_value(" with a folder: each picture goes beside its element");
            options.pictures = true;
        } else if (name == "output") {
            if (options.output_folder) usage_failure("option --output is given twice");
            options.output_folder = take_value("FOLDER");
            if (options.output_folder->empty()) usage_failure("the value of --output is empty");
        } else {
            // Every other option is the single run's, handed on with its value.
            options.passed.push_back(arg);
            if (name == "name") options.named = true;
            auto row = std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                    [&](const OptionRow& r) { return r.name == name; });
            if (row != std::end(OPTIONS) && !row->value_name.empty() && !value &&
                i + 1 < args.size() && can_be_option_value(args[i + 1]))
                options.passed.push_back(args[++i]);
        }
    }
    return options;
}

unsigned core_count() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.ends_with('/')) path += '/';
    path += name;
    return path;
}

// "1,413".
std::string with_separators(std::uint64_t n) {
    std::string digits = std::to_string(n), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
    return with_separators(n) + " " + std::string(n == 1 ? one : many);
}

// ---- The walk ----

struct Drawing {
    std::string path;     // as its run is given it: the folder's path and the relative one
    std::string relative; // below the folder, '/' between the names
    std::string stem;     // `relative` without the file's extension: names its outputs
    std::string element_path, picture_path;
    std::string failure; // the library run's own error line, when it never ran
    bool converted = false;
};

struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId&) const = default;
};

struct Walk {
    std::vector<Drawing> drawings;
    std::set<FileId> drawing_ids;
    std::string warnings;
    std::optional<FileId> skipped; // the output folder, when it stands inside the walked one
};

std::string without_extension(const std::string& relative) {
    size_t slash = relative.rfind('/');
    size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = relative.rfind('.');
    if (dot == std::string::npos || dot <= name_start) return relative;
    return relative.substr(0, dot);
}

// Whether the regular file's first bytes are a drawing's; a file that cannot be read is named
// in a warning, as it may be one.
bool starts_like_drawing(const std::string& path, Walk& walk) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        walk.warnings +=
            "Warning: " + shown_text(path) + ": not read: " + os_error_text(errno) + "\n";
        return false;
    }
    struct stat st {};
    char head[HEAD_BYTES];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do n = ::read(fd, head, sizeof head);
        while (n < 0 && errno == EINTR);
    }
    int err = errno;
    ::close(fd);
    if (n < 0) {
        walk.warnings +=
            "Warning: " + shown_text(path) + ": not read: " + os_error_text(err) + "\n";
        return false;
    }
    return dxf::may_be_drawing(std::string_view(head, static_cast<size_t>(n)));
}

// Folders in name order, each file judged by its first bytes. Links to folders are not
// followed, so that no loop is walked; links to files are, as a single run follows them.
void walk_folder(const std::string& path, const std::string& relative, Walk& walk) {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        walk.warnings += "Warning: " + shown_text(path) +
                         ": folder not searched: " + os_error_text(errno) + "\n";
        return;
    }
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string child = joined(path, name);
        std::string child_relative = relative.empty() ? name : relative + "/" + name;
        struct stat st {};
        if (::stat(child.c_str(), &st) != 0) continue; // a dangling link names nothing
        FileId id{st.st_dev, st.st_ino};
        if (S_ISDIR(st.st_mode)) {
            struct stat link {};
            if (::lstat(child.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) continue;
            if (walk.skipped && *walk.skipped == id) continue;
            walk_folder(child, child_relative, walk);
        } else if (S_ISREG(st.st_mode) && starts_like_drawing(child, walk)) {
            Drawing drawing;
            drawing.path = child;
            drawing.relative = child_relative;
            drawing.stem = without_extension(child_relative);
            walk.drawings.push_back(std::move(drawing));
            walk.drawing_ids.insert(id);
        }
    }
}

std::optional<FileId> file_id(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// Each drawing's element and picture, refused where two drawings would write the same file or
// one would write over a drawing.
void place_outputs(Walk& walk, const std::string& top, bool pictures) {
    std::map<std::string, const Drawing*> claimed;
    for (Drawing& drawing : walk.drawings) {
        drawing.element_path = joined(top, drawing.stem + ".elmt");
        if (pictures) drawing.picture_path = joined(top, drawing.stem + ".svg");
        for (const std::string* output : {&drawing.element_path, &drawing.picture_path}) {
            if (output->empty() || !drawing.failure.empty()) continue;
            auto [at, fresh] = claimed.emplace(*output, &drawing);
            std::optional<FileId> id = file_id(*output);
            if (!fresh)
                drawing.failure = "Error: " + shown_text(drawing.path) +
                                  ": not converted: " + shown_text(*output) + " is written for " +
                                  shown_text(at->second->path) + "\n";
            else if (id && walk.drawing_ids.contains(*id))
                drawing.failure = "Error: " + shown_text(drawing.path) +
                                  ": not converted: it would write over the drawing " +
                                  shown_text(*output) + "\n";
        }
    }
}

// ---- The runs ----

using Clock = std::chrono::steady_clock;

struct Job {
    size_t drawing = 0;
    pid_t pid = -1;
    int out_fd = -1, err_fd = -1;
    std::string out, err;
    Clock::time_point deadline = Clock::time_point::max(); // when the next stop signal is due
    int stops_sent = 0; // SIGTERM once past --timeout, then SIGKILL
};

struct Tally {
    std::uint64_t done = 0, failed = 0, warnings = 0;
};

// One line on a terminal that each finished drawing rewrites; none in a pipe or a file.
struct Progress {
    bool shown = false;
    bool on_screen = false;
};

void clear_progress(Progress& progress) {
    if (!progress.on_screen) return;
    print_stderr("\r\x1b[K");
    progress.on_screen = false;
}

void draw_progress(Progress& progress, const Tally& tally, size_t total) {
    if (!progress.shown) return;
    std::string line = "Converting: " + with_separators(tally.done) + " of " +
                       counted(total, "drawing", "drawings") + " done";
    if (tally.failed != 0) line += ", " + with_separators(tally.failed) + " failed";
    // A line longer than the terminal would wrap, and \r would rewrite only its last part.
    winsize size{};
    size_t columns = 80;
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) columns = size.ws_col;
    if (line.size() >= columns) line.resize(columns - 1);
    print_stderr("\r" + line + "\x1b[K");
    progress.on_screen = true;
}

size_t count_warnings(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (text.substr(at, end - at).starts_with("Warning:")) ++count;
        at = end + 1;
    }
    return count;
}

bool has_error_line(std::string_view text) {
    return text.starts_with("Error:") || text.find("\nError:") != std::string_view::npos;
}

// The first "Error:" line, for the contact sheet.
std::string first_error(std::string_view text) {
    size_t at = text.starts_with("Error:") ? 0 : text.find("\nError:");
    if (at == std::string_view::npos) return {};
    if (text[at] == '\n') ++at;
    return std::string(text.substr(at, text.find('\n', at) - at));
}

struct Runner {
    const LibraryOptions& options;
    std::vector<Drawing>& drawings;
    std::string program_name;
    Tally tally;
    Progress progress;
    std::vector<Job> running;
    std::vector<std::string> errors; // each drawing's first error line, by index
};

void stop_all(Runner& runner) {
    for (Job& job : runner.running) ::kill(job.pid, SIGTERM);
    for (Job& job : runner.running) {
        int status = 0;
        while (::waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// One drawing's lines in one piece: its warnings and errors, then its report.
void report(Runner& runner, size_t index, const std::string& out, const std::string& err,
            bool converted) {
    Tally& tally = runner.tally;
    ++tally.done;
    if (!converted) ++tally.failed;
    runner.drawings[index].converted = converted;
    tally.warnings += count_warnings(err);
    if (!converted) runner.errors[index] = first_error(err);
    bool printing = !err.empty() || (!runner.options.quiet && !out.empty());
    if (printing) clear_progress(runner.progress);
    print_stderr(err);
    if (!runner.options.quiet && !out.empty()) {
        if (int e = write_all(STDOUT_FILENO, out); e != 0) {
            stop_all(runner);
            fatal_stop("could not write to standard output: " + os_error_detail(e));
        }
    }
    draw_progress(runner.progress, tally, runner.drawings.size());
}

std::string ended_how(int status) {
    if (WIFSIGNALED(status)) {
        int signal_number = WTERMSIG(status);
        const char* name = ::strsignal(signal_number);
        return "its run was ended by signal " + std::to_string(signal_number) +
               (name != nullptr ? " (" + std::string(name) + ")" : "");
    }
    return "its run ended with status " + std::to_string(WEXITSTATUS(status));
}

// The arguments of a drawing's run: the drawing, the options as given, then its outputs.
std::vector<std::string> run_arguments(const Runner& runner, const Drawing& drawing) {
    // A path that starts with a dash would be taken for an option.
    std::string path = drawing.path.starts_with('-') ? "./" + drawing.path : drawing.path;
    std::vector<std::string> argv = {runner.program_name, path};
    argv.insert(argv.end(), runner.options.passed.begin(), runner.options.passed.end());
    // Named after its file, not after the folders above it, unless --name says otherwise.
    std::string name = drawing.stem.substr(drawing.stem.rfind('/') + 1);
    bool usable = is_valid_utf8(name) && std::none_of(name.begin(), name.end(), [](char c) {
                      return static_cast<unsigned char>(c) < 0x20;
                  });
    if (!runner.options.named && usable) argv.push_back("--name=" + name);
    argv.push_back("--output=" + drawing.element_path);
    if (runner.options.pictures) argv.push_back("--svg=" + drawing.picture_path);
    return argv;
}

// Starts the drawing's run; false, with the drawing reported failed, when it cannot start.
bool start(Runner& runner, size_t index) {
    Drawing& drawing = runner.drawings[index];
    auto fail = [&](const std::string& why) {
        report(runner, index, {}, "Error: " + shown_text(drawing.path) + ": " + why + "\n", false);
        return false;
    };
    if (!drawing.failure.empty()) {
        report(runner, index, {}, drawing.failure, false);
        return false;
    }
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(drawing.element_path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec)
        return fail("could not create the folder " + shown_text(folder.native()) + ": " +
                    os_error_text(ec.value()));
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(err, O_CLOEXEC) != 0)
        return fail("could not start its run: " + os_error_text(errno));
    if (!runner.options.quiet && ::pipe2(out, O_CLOEXEC) != 0) {
        int e = errno;
        ::close(err[0]);
        ::close(err[1]);
        return fail("could not start its run: " + os_error_text(e));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A quiet run drops the report: it goes nowhere rather than through a pipe.
    if (out[1] >= 0)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> args = run_arguments(runner, drawing);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {out[1], err[1]})
        if (fd >= 0) ::close(fd);
    if (spawned != 0) {
        for (int fd : {out[0], err[0]})
            if (fd >= 0) ::close(fd);
        return fail("could not start its run: " + os_error_text(spawned));
    }
    for (int fd : {out[0], err[0]})
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    Job job{index, pid, out[0], err[0], {}, {}};
    if (runner.options.timeout_s)
        job.deadline = Clock::now() + std::chrono::seconds(*runner.options.timeout_s);
    runner.running.push_back(std::move(job));
    return true;
}

// Reads what is there; closes the pipe at its end.
void drain(int& fd, std::string& into) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        ::close(fd);
        fd = -1;
        return;
    }
}

void finish(Runner& runner, Job& job) {
    int status = 0;
    while (::waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
    }
    bool converted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!converted && (job.stops_sent != 0 || !has_error_line(job.err))) {
        if (!job.err.empty() && !job.err.ends_with('\n')) job.err += '\n';
        job.err +=
            "Error: " + shown_text(runner.drawings[job.drawing].path) + ": " +
            (job.stops_sent != 0
                 ? "stopped after " + std::to_string(*runner.options.timeout_s) + " s (--timeout)"
                 : ended_how(status)) +
            "\n";
    }
    report(runner, job.drawing, job.out, job.err, converted);
}

// Milliseconds until the first run is due a stop signal; -1 for none.
int poll_timeout(const Runner& runner) {
    Clock::time_point first = Clock::time_point::max();
    for (const Job& job : runner.running) first = std::min(first, job.deadline);
    if (first == Clock::time_point::max()) return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60000));
}

// A run past its time is asked to stop, so that it removes its staging file; one that still
// has not ended a little later is killed.
void stop_late_runs(Runner& runner) {
    Clock::time_point now = Clock::now();
    for (Job& job : runner.running) {
        if (now < job.deadline) continue;
        ::kill(job.pid, job.stops_sent == 0 ? SIGTERM : SIGKILL);
        ++job.stops_sent;
        job.deadline = job.stops_sent == 1 ? now + KILL_GRACE : Clock::time_point::max();
    }
}

void run_all(Runner& runner, unsigned jobs) {
    size_t next = 0;
    draw_progress(runner.progress, runner.tally, runner.drawings.size());
    while (next < runner.drawings.size() || !runner.running.empty()) {
        while (runner.running.size() < jobs && next < runner.drawings.size()) start(runner, next++);
        if (runner.running.empty()) continue;
        std::vector<pollfd> fds;
        for (const Job& job : runner.running)
            for (int fd : {job.out_fd, job.err_fd})
                if (fd >= 0) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), poll_timeout(runner)) < 0 && errno != EINTR) {
            int err = errno;
            stop_all(runner);
            fatal_stop("could not wait for the runs: " + os_error_detail(err));
        }
        stop_late_runs(runner);
        for (size_t i = 0; i < runner.running.size();) {
            Job& job = runner.running[i];
            if (job.out_fd >= 0) drain(job.out_fd, job.out);
            if (job.err_fd >= 0) drain(job.err_fd, job.err);
            if (job.out_fd >= 0 || job.err_fd >= 0) {
                ++i;
                continue;
            }
            Job done = std::move(job);
            runner.running.erase(runner.running.begin() + static_cast<std::ptrdiff_t>(i));
            finish(runner, done);
        }
    }
    clear_progress(runner.progress);
}

// ---- The contact sheet ----

std::string html_escaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A relative URL of the path: every byte but the unreserved ones and '/' percent-encoded.
std::string url_path(std::string_view path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string url;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            url += c;
        } else {
            url += '%';
            url += HEX[byte >> 4];
            url += HEX[byte & 0xF];
        }
    }
    return url;
}

std::string contact_sheet(const Runner& runner, std::string_view summary) {
    std::string html(SHEET_MARK);
    html += "\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
            html_escaped(shown_text(runner.options.folder)) +
            "</title><style>\n"
            "body{font:13px sans-serif;margin:16px}"
            "main{display:grid;gap:12px;grid-template-columns:repeat(auto-fill,minmax(170px,1fr))}"
            "figure{margin:0;text-align:center}"
            "img,.missing{width:160px;height:160px;object-fit:contain;border:1px solid #ccc}"
            ".missing{display:flex;align-items:center;justify-content:center;margin:auto}"
            ".failed .missing{border-color:#c00;color:#c00;font-weight:bold}"
            "figcaption{overflow-wrap:anywhere}"
            ".error{color:#c00;font-size:11px;overflow-wrap:anywhere;margin:4px 0 0}\n"
            "</style></head><body>\n<h1>" +
            html_escaped(shown_text(runner.options.folder)) + "</h1>\n<p>" + html_escaped(summary) +
            "</p>\n<main>\n";
    for (size_t i = 0; i < runner.drawings.size(); ++i) {
        const Drawing& drawing = runner.drawings[i];
        std::string caption =
            "<figcaption>" + html_escaped(shown_text(drawing.relative)) + "</figcaption>";
        if (drawing.converted) {
            std::string url = html_escaped(url_path(drawing.stem + ".svg"));
            html += "<figure><a href=\"" + url + "\"><img src=\"" + url +
                    "\" alt=\"\" loading=\"lazy\"></a>" + caption + "</figure>\n";
        } else {
            html += "<figure class=\"failed\"><div class=\"missing\">failed</div>" + caption +
                    "<p class=\"error\">" + html_escaped(shown_text(runner.errors[i])) +
                    "</p></figure>\n";
        }
    }
    html += "</main>\n</body></html>\n";
    return html;
}

// A file at the sheet's place is replaced only when an earlier run wrote it.
void check_sheet_place(const std::string& path, const Walk& walk) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return; // nothing there, or a place the writing reports on
    std::string head(SHEET_MARK.size(), '\0');
    ssize_t n = -1;
    if (S_ISREG(st.st_mode) && !walk.drawing_ids.contains(FileId{st.st_dev, st.st_ino})) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;
        n = ::read(fd, head.data(), head.size());
        ::close(fd);
    }
    if (n != static_cast<ssize_t>(head.size()) || head != SHEET_MARK)
        usage_failure(shown_text(path) +
                      " is not a contact sheet this program wrote: it is not replaced; move it "
                      "or choose another --output");
}

void write_sheet(const std::string& path, const std::string& html) {
    OutputFile sink = locate_file(path);
    open_staging(sink);
    write_bytes(sink, html);
    commit_output(sink);
    close_output(sink);
}

// `failures_where` says where the failed drawings are listed.
std::string summary_line(const Tally& tally, size_t total, const std::string& folder,
                         std::string_view failures_where = "listed above") {
    if (total == 0)
        return "Converted 0 of 0 drawings: no drawing found below " + shown_text(folder);
    std::string line = "Converted " + with_separators(tally.done - tally.failed) + " of " +
                       counted(total, "drawing", "drawings") + "; ";
    line += tally.failed == 0
                ? "none failed"
                : with_separators(tally.failed) + " failed (" + std::string(failures_where) + ")";
    line += "; ";
    line += tally.warnings == 0 ? "no warnings" : counted(tally.warnings, "warning", "warnings");
    return line;
}

} // namespace

bool names_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int run_library(const std::vector<std::string>& args) {
    LibraryOptions options = parse_library_options(args);
    // The options for each drawing are checked once, as a single run checks them, so that a
    // mistyped one stops the run before any drawing is converted.
    std::vector<std::string> single = {args[0], options.folder};
    single.insert(single.end(), options.passed.begin(), options.passed.end());
    (void)options_or_stop(read_command_line(single));

    std::string top = options.output_folder.value_or(options.folder);
    Walk walk;
    if (options.output_folder) {
        struct stat st {};
        if (::stat(top.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                usage_failure("the value of --output is not a folder: " + shown_text(top));
            walk.skipped = FileId{st.st_dev, st.st_ino};
        }
    }
    walk_folder(options.folder, "", walk);
    std::string sheet_path = joined(top, SHEET_NAME);
    if (options.pictures) check_sheet_place(sheet_path, walk);
    place_outputs(walk, top, options.pictures);
    if (options.output_folder) {
        std::error_code ec;
        std::filesystem::create_directories(top, ec);
        if (ec)
            fatal_stop("could not create the output folder " + shown_text(top) + ": " +
                       os_error_detail(ec.value()));
    }

    Runner runner{options, walk.drawings, args[0], {}, {}, {}, {}};
    runner.errors.resize(walk.drawings.size());
    runner.tally.warnings = count_warnings(walk.warnings);
    print_stderr(walk.warnings);
    runner.progress.shown = ::isatty(STDERR_FILENO) == 1;
    unsigned jobs = options.jobs.value_or(core_count());
    // Two pipes for each run at once, within what the process may hold open.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        jobs = static_cast<unsigned>(std::clamp<rlim_t>(
            (files.rlim_cur - std::min<rlim_t>(files.rlim_cur, 32)) / 2, 1, jobs));
    run_all(runner, jobs);

    std::string summary = summary_line(runner.tally, walk.drawings.size(), options.folder);
    if (options.pictures)
        write_sheet(sheet_path,
                    contact_sheet(runner, summary_line(runner.tally, walk.drawings.size(),
                                                       options.folder, "marked below")));
    print_stderr(summary + "\n");
    return runner.tally.failed == 0 ? 0 : 1;
}

} // namespace qm
