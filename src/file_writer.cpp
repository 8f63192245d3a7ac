#include "file_writer.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "fatal_stop.h"
#include "os_support.h"
#include "shown_text.h"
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
        std::string shown = shown_text(input_path) + ": ";
        if (input_path.size() < 4)
            fatal_stop(shown + "the input path is shorter than four bytes, so no element name "
                               "can be formed from it");
        fatal_stop(shown + "the input path's last four bytes begin inside a multi-byte "
                           "character, so no element name can be formed from it");
    }
    return *base;
}

std::string output_path(std::string_view input_path) {
    std::string path(checked_base_name(input_path));
    path += ".elmt";
    return path;
}

bool is_the_drawing(const std::string& path, const std::string& drawing_path) {
    struct stat drawing {};
    struct stat other {};
    return ::stat(drawing_path.c_str(), &drawing) == 0 && S_ISREG(drawing.st_mode) &&
           ::stat(path.c_str(), &other) == 0 && other.st_dev == drawing.st_dev &&
           other.st_ino == drawing.st_ino;
}

namespace {

constexpr char NAME_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// `context` starts the message of a failure, as in "could not create temporary file in /tmp".
std::string random_suffix(std::string_view context) {
    unsigned char bytes[6];
    if (int err = random_bytes(bytes, sizeof bytes); err != 0)
        fatal_stop(std::string(context) + ": " + os_error_detail(err));
    std::string s;
    // 62 does not divide 256; the slight bias is harmless for a file name.
    for (unsigned char b : bytes) s.push_back(NAME_CHARS[b % 62]);
    return s;
}

bool tmpfile_unsupported(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}

// The signals that remove a registered staging file wait while a file is given a name and
// registered, so that no named staging file exists unregistered.
sigset_t hold_stop_signals() {
    sigset_t stop, previous;
    sigemptyset(&stop);
    for (int s : STOP_SIGNALS) sigaddset(&stop, s);
    ::sigprocmask(SIG_BLOCK, &stop, &previous);
    return previous;
}

void release_stop_signals(const sigset_t& previous) {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Creates a fresh file "<prefix>XXXXXX<suffix>" in the folder exclusively, drawing new names on
// a clash. A staging file is registered as it appears.
int create_named(int directory_fd, std::string_view prefix, std::string_view suffix, int flags,
                 mode_t mode, bool staging, std::string& name, const std::string& context) {
    for (std::uint64_t attempt = 0; attempt < 2147483648ull; ++attempt) {
        name = prefix;
        name += random_suffix(context);
        name += suffix;
        sigset_t held = hold_stop_signals();
        int fd = ::openat(directory_fd, name.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        int err = errno;
        if (fd >= 0 && staging) register_staging_file(directory_fd, name);
        release_stop_signals(held);
        if (fd >= 0) return fd;
        if (err != EEXIST) fatal_stop(context + ": " + os_error_detail(err));
    }
    fatal_stop(context + ": too many temporary files exist");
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

std::string leaf_of(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string_view file_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "an unknown kind of file";
}

[[noreturn]] void output_refused(std::string_view shown, std::string_view reason) {
    fatal_stop("could not create output file " + shown_text(shown) + ": " + std::string(reason));
}

[[noreturn]] void output_failure(std::string_view shown, int err) {
    output_refused(shown, os_error_detail(err));
}

std::string not_regular(const std::string& path, mode_t mode) {
    return shown_text(path) + " is " + std::string(file_kind(mode)) + ", not a regular file";
}

int open_directory(int base_fd, const std::string& path, std::string_view shown) {
    int fd = ::openat(base_fd, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) output_failure(shown, errno);
    return fd;
}

// The output as it really is: a folder held open and the entry in it.
struct OutputPlace {
    int directory_fd = -1;
    std::string name; // the entry in that folder
    std::string path; // the same as a path, for messages
    bool exists = false;
    struct stat status {};
};

// A link is followed only where the kernel follows one in a sticky world-writable folder: when
// it belongs to the running user or to the folder's owner. Any other link may be a trap set
// by another user to have this run replace a file of their choosing.
void check_link_owner(int directory_fd, const struct stat& link, const std::string& path,
                      std::string_view shown) {
    if (link.st_uid == ::geteuid()) return;
    struct stat folder {};
    if (::fstat(directory_fd, &folder) != 0) output_failure(shown, errno);
    if (link.st_uid == folder.st_uid) return;
    output_refused(shown, "the symbolic link " + shown_text(path) + " belongs to user " +
                              std::to_string(link.st_uid) +
                              ", who is neither the running user nor the owner of its folder, "
                              "so it is not followed");
}

// Symbolic links at the output path are followed, each relative to the folder that holds it,
// so that the element file is written through them and the rename replaces the file, not the
// link. Nothing found on the way is opened but folders.
OutputPlace locate_output(const std::string& shown) {
    OutputPlace place;
    place.path = shown;
    place.directory_fd = open_directory(AT_FDCWD, directory_of(shown), shown);
    place.name = leaf_of(shown);
    bool must_be_directory = false; // the link's target ended with a slash
    for (int hops = 0;; ++hops) {
        if (::fstatat(place.directory_fd, place.name.c_str(), &place.status, AT_SYMLINK_NOFOLLOW) !=
            0) {
            if (errno != ENOENT) output_failure(shown, errno);
            if (must_be_directory) output_failure(shown, EISDIR);
            return place;
        }
        if (!S_ISLNK(place.status.st_mode)) {
            if (must_be_directory && !S_ISDIR(place.status.st_mode)) output_failure(shown, ENOTDIR);
            place.exists = true;
            return place;
        }
        if (hops == 40) output_failure(shown, ELOOP);
        check_link_owner(place.directory_fd, place.status, place.path, shown);
        char buffer[PATH_MAX];
        ssize_t n = ::readlinkat(place.directory_fd, place.name.c_str(), buffer, sizeof buffer);
        if (n < 0) output_failure(shown, errno);
        if (static_cast<size_t>(n) == sizeof buffer) output_failure(shown, ENAMETOOLONG);
        std::string_view target(buffer, static_cast<size_t>(n));
        must_be_directory = false;
        while (target.size() > 1 && target.ends_with('/')) {
            target.remove_suffix(1);
            must_be_directory = true;
        }
        bool absolute = target.starts_with('/');
        int next =
            open_directory(absolute ? AT_FDCWD : place.directory_fd, directory_of(target), shown);
        ::close(place.directory_fd);
        place.directory_fd = next;
        std::string base = directory_of(place.path);
        place.path =
            absolute || base == "." ? std::string(target) : base + "/" + std::string(target);
        place.name = target == "/" ? "." : leaf_of(target);
    }
}

// A replaced file keeps its owner, group and permissions. Only a privileged process may give a
// file away, and others may set only a group they belong to: where neither is allowed, the file
// is the runner's, as a new one would be. The owner goes first, since a change of owner clears
// the set-user-ID bits.
void keep_owner_and_mode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno == EPERM)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

std::string staging_path_text(const OutputFile& output) {
    std::string base = directory_of(output.target_path);
    return shown_text(base == "." ? output.staging_name : base + "/" + output.staging_name);
}

void copy_file(int from, int to, const std::string& context) {
    char buf[1 << 16];
    if (::lseek(from, 0, SEEK_SET) < 0) fatal_stop(context + ": " + os_error_detail(errno));
    for (;;) {
        ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fatal_stop(context + ": " + os_error_detail(errno));
        if (n == 0) return;
        if (int err = write_all(to, std::string_view(buf, static_cast<size_t>(n))); err != 0)
            fatal_stop(context + ": " + os_error_detail(err));
    }
}

// Gives the anonymous staging file a name beside the output, registered as it appears.
void name_staging(OutputFile& output, const std::string& context) {
    std::string proc = "/proc/self/fd/" + std::to_string(output.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = ".quillmark-" + random_suffix(context) + ".tmp";
        sigset_t held = hold_stop_signals();
        bool linked =
            ::linkat(output.fd, "", output.directory_fd, candidate.c_str(), AT_EMPTY_PATH) == 0 ||
            ::linkat(AT_FDCWD, proc.c_str(), output.directory_fd, candidate.c_str(),
                     AT_SYMLINK_FOLLOW) == 0;
        int err = errno;
        if (linked) register_staging_file(output.directory_fd, candidate);
        release_stop_signals(held);
        if (linked) {
            output.staging_name = candidate;
            return;
        }
        if (err != EEXIST) break;
    }
    // No way to name an anonymous file here: copy it into a named one.
    int fd = create_named(output.directory_fd, ".quillmark-", ".tmp", O_WRONLY, 0666, true,
                          output.staging_name, context);
    struct stat st {};
    if (::fstat(output.fd, &st) == 0) keep_owner_and_mode(fd, st);
    copy_file(output.fd, fd, "could not write staging file " + staging_path_text(output));
    ::close(fd);
}

} // namespace

void commit_output(OutputFile& output) {
    std::string context = "could not write output file " + shown_text(output.shown_path);
    if (!output.named_staging) name_staging(output, context);
    // The place is checked again: it may have changed while the drawing was converted.
    struct stat now {};
    if (::fstatat(output.directory_fd, output.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(now.st_mode))
        fatal_stop(context + ": " + not_regular(output.target_path, now.st_mode));
    if (::renameat(output.directory_fd, output.staging_name.c_str(), output.directory_fd,
                   output.name.c_str()) != 0)
        fatal_stop(context + ": " + os_error_detail(errno));
    forget_staging_file();
}

int create_temporary_file() {
    std::string dir = temporary_directory();
    std::string context = "could not create temporary file in " + shown_text(dir);
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (!tmpfile_unsupported(errno)) fatal_stop(context + ": " + os_error_detail(errno));
    int dir_fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) fatal_stop(context + ": " + os_error_detail(errno));
    std::string name;
    fd = create_named(dir_fd, ".tmp", "", O_RDWR, 0600, false, name, context);
    ::unlinkat(dir_fd, name.c_str(), 0);
    ::close(dir_fd);
    return fd;
}

OutputFile open_output(std::string_view drawing_path,
                       const std::optional<std::string>& element_path, bool standard_output) {
    int tmp = create_temporary_file();
    OutputFile output;
    if (standard_output) {
        output.fd = tmp;
        output.document_place = "a temporary file in " + shown_text(temporary_directory());
        return output;
    }
    std::string shown = element_path ? *element_path : output_path(drawing_path);
    output = locate_file(shown);
    open_staging(output);
    ::close(tmp);
    return output;
}

OutputFile locate_file(const std::string& shown) {
    OutputFile output;
    output.shown_path = shown;
    OutputPlace place = locate_output(shown);
    if (place.exists) {
        if (S_ISDIR(place.status.st_mode)) output_failure(shown, EISDIR);
        // A device, pipe or socket is never opened, nor replaced by a regular file.
        if (!S_ISREG(place.status.st_mode))
            output_refused(shown, not_regular(place.path, place.status.st_mode));
        // Fail now, with the error opening the file for writing would give, rather than after
        // converting.
        if (::faccessat(place.directory_fd, place.name.c_str(), W_OK,
                        AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            output_failure(shown, errno);
    }
    // Likewise for the folder, where the staging file is made.
    if (::faccessat(place.directory_fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        output_failure(shown, errno);
    output.directory_fd = place.directory_fd;
    output.name = place.name;
    output.target_path = place.path;
    output.document_place = shown_text(shown);
    return output;
}

void open_staging(OutputFile& output) {
    const std::string& shown = output.shown_path;
    // The staging file is made relative to the folder, so that its name, longer than the
    // output's, never makes a path too long.
    output.fd = ::openat(output.directory_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (output.fd < 0) {
        if (!tmpfile_unsupported(errno)) output_failure(shown, errno);
        output.named_staging = true;
        output.fd =
            create_named(output.directory_fd, ".quillmark-", ".tmp", O_RDWR, 0666, true,
                         output.staging_name, "could not create output file " + shown_text(shown));
    }
    // Looked at again here: the picture's place was located before the drawing was converted.
    struct stat existing {};
    if (::fstatat(output.directory_fd, output.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(existing.st_mode))
        keep_owner_and_mode(output.fd, existing);
}

bool same_place(const OutputFile& a, const OutputFile& b) {
    struct stat folder_a {};
    struct stat folder_b {};
    return a.name == b.name && ::fstat(a.directory_fd, &folder_a) == 0 &&
           ::fstat(b.directory_fd, &folder_b) == 0 && folder_a.st_dev == folder_b.st_dev &&
           folder_a.st_ino == folder_b.st_ino;
}

void write_bytes(OutputFile& output, std::string_view bytes) {
    if (int err = write_all(output.fd, bytes); err != 0)
        fatal_stop("could not write output file " + shown_text(output.shown_path) + ": " +
                   os_error_detail(err));
}

namespace {

constexpr size_t READ_BACK_CHUNK = size_t{1} << 20;

[[noreturn]] void read_back_failure(const OutputFile& output, std::string_view reason) {
    fatal_stop("could not read back the document from " + output.document_place + ": " +
               std::string(reason));
}

// Reads up to `size` bytes at the file position; 0 only at the end of the file.
size_t read_some(const OutputFile& output, char* buf, size_t size) {
    for (;;) {
        ssize_t n = ::read(output.fd, buf, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) read_back_failure(output, os_error_detail(errno));
        return static_cast<size_t>(n);
    }
}

void rewind_file(const OutputFile& output) {
    if (::lseek(output.fd, 0, SEEK_SET) < 0) read_back_failure(output, os_error_detail(errno));
}

} // namespace

OutputStream document_stream(const OutputFile& output) {
    return make_output_stream(output.fd, 1 << 18);
}

void check_written(const OutputFile& output, WriteFailure written) {
    if (written) {
        std::string context = "could not write the document to " + output.document_place + ": ";
        if (*written == 0) fatal_stop(context + "formatter error");
        fatal_stop(context + os_error_detail(*written));
    }
}

// The document is read back twice in chunks, never held whole: first to check that all of
// it is UTF-8, so nothing is handed over when it is not, then to hand it over.
void pass_document(const OutputFile& output, void (*take)(std::string_view chunk)) {
    auto buf = std::make_unique_for_overwrite<char[]>(READ_BACK_CHUNK + 4);
    rewind_file(output);
    size_t carried = 0; // the start of a character cut by the previous chunk's end
    bool valid = true;
    while (size_t n = read_some(output, buf.get() + carried, READ_BACK_CHUNK)) {
        size_t have = carried + n;
        Utf8Scan scan = scan_utf8(std::string_view(buf.get(), have));
        valid = scan.valid;
        if (!valid) break;
        carried = have - scan.complete;
        std::memmove(buf.get(), buf.get() + scan.complete, carried);
    }
    // A character cut by the end of the file is malformed too.
    if (!valid || carried != 0) read_back_failure(output, "stream did not contain valid UTF-8");
    rewind_file(output);
    while (size_t n = read_some(output, buf.get(), READ_BACK_CHUNK))
        take(std::string_view(buf.get(), n));
}

void close_output(OutputFile& output) {
    if (output.fd >= 0) ::close(output.fd);
    output.fd = -1;
    if (output.directory_fd >= 0) ::close(output.directory_fd);
    output.directory_fd = -1;
}

} // namespace qm
