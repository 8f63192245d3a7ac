#include "file_writer.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "console.h"
#include "fatal_stop.h"
#include "os_support.h"
#include "utf8.h"

namespace qm {

std::optional<std::string_view> base_name(std::string_view input_path) {
    if (input_path.size() < 4) return std::nullopt;
    size_t cut = input_path.size() - 4;
    // A continuation byte here means the cut would split a character.
    if ((static_cast<unsigned char>(input_path[cut]) & 0xC0) == 0x80) return std::nullopt;
    return input_path.substr(0, cut);
}

std::string_view checked_base_name(std::string_view input_path) {
    auto base = base_name(input_path);
    if (!base) {
        if (input_path.size() < 4)
            fatal_stop("the input path is shorter than four bytes, so no element name can be "
                       "formed from it");
        fatal_stop("the input path's last four bytes begin inside a multi-byte character, so no "
                   "element name can be formed from it");
    }
    return *base;
}

std::string output_path(std::string_view input_path) {
    std::string path(checked_base_name(input_path));
    path += ".elmt";
    return path;
}

namespace {

constexpr char NAME_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_suffix() {
    unsigned char bytes[6];
    if (int err = random_bytes(bytes, sizeof bytes); err != 0)
        fatal_stop("could not create temporary file: " + os_error_detail(err));
    std::string s;
    // 62 does not divide 256; the slight bias is harmless for a file name.
    for (unsigned char b : bytes) s.push_back(NAME_CHARS[b % 62]);
    return s;
}

bool tmpfile_unsupported(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}

// Creates a fresh file "<dir>/<prefix>XXXXXX<suffix>" exclusively, drawing new names on a clash.
int create_named(const std::string& dir, std::string_view prefix, std::string_view suffix,
                 int flags, mode_t mode, std::string& path, std::string_view what) {
    for (std::uint64_t attempt = 0; attempt < 2147483648ull; ++attempt) {
        path = dir + "/";
        path += prefix;
        path += random_suffix();
        path += suffix;
        int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST)
            fatal_stop("could not create " + std::string(what) + ": " + os_error_detail(errno));
    }
    fatal_stop("could not create " + std::string(what) + ": too many temporary files exist");
}

std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    if (dir != nullptr && *dir != '\0') return dir;
    return "/tmp";
}

std::string directory_of(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

[[noreturn]] void output_failure(const std::string& path, int err) {
    fatal_stop("could not create output file " + path + ": " + os_error_detail(err));
}

// The file a symbolic link at the output path leads to: writing the element file writes
// through the link, and the rename must replace the file, not the link.
std::string follow_links(const std::string& path) {
    std::string current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        if (hops == 40) output_failure(path, ELOOP);
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) output_failure(path, errno);
        target.resize(static_cast<size_t>(n));
        current = target.starts_with('/') ? target : directory_of(current) + "/" + target;
    }
}

void copy_file(int from, int to) {
    char buf[1 << 16];
    if (::lseek(from, 0, SEEK_SET) < 0)
        fatal_stop("could not write output file: " + os_error_detail(errno));
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fatal_stop("could not write output file: " + os_error_detail(errno));
        if (n == 0) return;
        if (int err = write_all(to, std::string_view(buf, static_cast<size_t>(n))); err != 0)
            fatal_stop("could not write output file: " + os_error_detail(err));
    }
}

// Gives the finished staging file a name beside the output and renames it over the output.
void commit_staging(OutputSink& sink) {
    std::string linked;
    if (!sink.named_staging) {
        std::string proc = "/proc/self/fd/" + std::to_string(sink.fd);
        for (int attempt = 0; attempt < 100 && linked.empty(); ++attempt) {
            std::string candidate = sink.directory + "/.quillmark-" + random_suffix() + ".tmp";
            if (::linkat(sink.fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
                ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                    0)
                linked = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (linked.empty()) {
            // No way to name an anonymous file here: copy it into a named one.
            int fd = create_named(sink.directory, ".quillmark-", ".tmp", O_WRONLY, 0666, linked,
                                  "output file " + sink.target_path);
            register_staging_file(linked);
            struct stat st {};
            if (::fstat(sink.fd, &st) == 0) ::fchmod(fd, st.st_mode & 07777);
            copy_file(sink.fd, fd);
            ::close(fd);
        }
        register_staging_file(linked);
    } else {
        linked = sink.staging_path;
    }
    if (::rename(linked.c_str(), sink.target_path.c_str()) != 0)
        fatal_stop("could not write output file " + sink.target_path + ": " +
                   os_error_detail(errno));
    forget_staging_file();
}

} // namespace

int create_temporary_file() {
    std::string dir = temporary_directory();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (!tmpfile_unsupported(errno))
        fatal_stop("could not create temporary file: " + os_error_detail(errno));
    std::string path;
    fd = create_named(dir, ".tmp", "", O_RDWR, 0600, path, "temporary file");
    ::unlink(path.c_str());
    return fd;
}

OutputSink open_output(const RunOptions& options) {
    int tmp = create_temporary_file();
    if (options.stdout_mode) {
        OutputSink sink;
        sink.fd = tmp;
        sink.stdout_mode = true;
        return sink;
    }
    std::string shown =
        options.output_path ? *options.output_path : output_path(options.input_path);
    OutputSink sink = locate_output(shown);
    open_staging(sink);

    ::close(tmp);
    std::string message = shown;
    message += " was created... \nNow converting ";
    message += options.input_path;
    message += "...\n";
    print_stdout(message);
    return sink;
}

OutputSink locate_output(const std::string& shown_path) {
    OutputSink sink;
    sink.shown_path = shown_path;
    sink.target_path = follow_links(shown_path);
    sink.directory = directory_of(sink.target_path);

    // Fail now, with the error opening the output would give, rather than after converting.
    struct stat existing {};
    if (::stat(sink.target_path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) output_failure(shown_path, EISDIR);
        int probe = ::open(sink.target_path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0) output_failure(shown_path, errno);
        ::close(probe);
    } else if (errno != ENOENT) {
        output_failure(shown_path, errno);
    }
    // The folder must take a new file: the staging file is made there.
    struct stat folder {};
    if (::stat(sink.directory.c_str(), &folder) != 0) output_failure(shown_path, errno);
    if (!S_ISDIR(folder.st_mode)) output_failure(shown_path, ENOTDIR);
    if (::faccessat(AT_FDCWD, sink.directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        output_failure(shown_path, errno);
    return sink;
}

void open_staging(OutputSink& sink) {
    const std::string& shown = sink.shown_path;
    sink.fd = ::open(sink.directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (sink.fd < 0) {
        if (!tmpfile_unsupported(errno)) output_failure(shown, errno);
        sink.named_staging = true;
        sink.fd = create_named(sink.directory, ".quillmark-", ".tmp", O_RDWR, 0666,
                               sink.staging_path, "output file " + shown);
        register_staging_file(sink.staging_path);
    }
    // A replaced file keeps its permissions; the place may have changed since it was located.
    struct stat existing {};
    if (::stat(sink.target_path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(sink.fd, existing.st_mode & 07777);
}

bool same_place(const OutputSink& a, const OutputSink& b) {
    auto leaf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    struct stat da {
    }, db{};
    return leaf(a.target_path) == leaf(b.target_path) && ::stat(a.directory.c_str(), &da) == 0 &&
           ::stat(b.directory.c_str(), &db) == 0 && da.st_dev == db.st_dev &&
           da.st_ino == db.st_ino;
}

namespace {

constexpr size_t READ_BACK_CHUNK = size_t{1} << 20;

[[noreturn]] void read_back_failure(int err) {
    fatal_stop("could not read back the document: " + os_error_detail(err));
}

// Reads up to `size` bytes at the file position; 0 only at the end of the file.
size_t read_some(int fd, char* buf, size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buf, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_back_failure(errno);
        return static_cast<size_t>(n);
    }
}

void rewind_file(int fd) {
    if (::lseek(fd, 0, SEEK_SET) < 0) read_back_failure(errno);
}

// The document is read back twice in chunks, never held whole: first to check that all of
// it is UTF-8, so nothing is printed when it is not, then to print it.
void print_read_back(int fd) {
    auto buf = std::make_unique_for_overwrite<char[]>(READ_BACK_CHUNK + 4);
    rewind_file(fd);
    size_t carried = 0; // the start of a character cut by the previous chunk's end
    bool valid = true;
    while (size_t n = read_some(fd, buf.get() + carried, READ_BACK_CHUNK)) {
        size_t have = carried + n;
        Utf8Scan scan = scan_utf8(std::string_view(buf.get(), have));
        valid = scan.valid;
        if (!valid) break;
        carried = have - scan.complete;
        std::memmove(buf.get(), buf.get() + scan.complete, carried);
    }
    // A character cut by the end of the file is malformed too.
    if (!valid || carried != 0)
        fatal_stop("could not read back the document: stream did not contain valid UTF-8");
    rewind_file(fd);
    while (size_t n = read_some(fd, buf.get(), READ_BACK_CHUNK))
        print_stdout(std::string_view(buf.get(), n));
}

} // namespace

OutputStream document_stream(const OutputSink& sink) {
    return make_output_stream(sink.fd, 1 << 18);
}

void check_written(WriteFailure written) {
    if (written) {
        if (*written == 0) fatal_stop("could not write the document: formatter error");
        fatal_stop("could not write the document: " + os_error_detail(*written));
    }
}

void write_bytes(OutputSink& sink, std::string_view bytes) {
    if (int err = write_all(sink.fd, bytes); err != 0)
        fatal_stop("could not write output file " + sink.shown_path + ": " + os_error_detail(err));
}

void commit_output(OutputSink& sink) {
    commit_staging(sink);
}

std::string read_back(const OutputSink& sink) {
    std::string text;
    struct stat st {};
    if (::fstat(sink.fd, &st) != 0) read_back_failure(errno);
    text.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
        if (have == text.size()) text.resize(text.size() + READ_BACK_CHUNK);
        ssize_t n =
            ::pread(sink.fd, text.data() + have, text.size() - have, static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_back_failure(errno);
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    text.resize(have);
    return text;
}

void finish_output(OutputSink& sink, WriteFailure written, const RunOptions& options) {
    check_written(written);
    if (!options.stdout_mode) {
        commit_staging(sink);
        return;
    }
    print_read_back(sink.fd);
}

void close_output(OutputSink& sink) {
    if (sink.fd >= 0) ::close(sink.fd);
    sink.fd = -1;
}

} // namespace qm
