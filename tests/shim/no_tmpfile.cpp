// Preloaded into the program by tests to stand for a file system without O_TMPFILE: every
// open with O_TMPFILE fails as such a file system fails it. With NO_TMPFILE_SQUEEZE set, the
// address space is also capped just above its size once a file named ".quillmark-*" has been
// created, so that the next large allocation of the run fails while that file exists.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

OpenAt real_openat() {
    static OpenAt real = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    return real;
}

bool is_staging_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strncmp(slash == nullptr ? path : slash + 1, ".quillmark-", 11) == 0;
}

// Caps the address space a little above what the process has mapped now: too little for the
// output buffer the run allocates next.
void squeeze() {
    int fd = real_openat()(AT_FDCWD, "/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[64] = {};
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return;
    unsigned long long pages = std::strtoull(text, nullptr, 10);
    auto page = static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = (pages + 16) * page;
    ::setrlimit(RLIMIT_AS, &limit);
}

int open_checked(int dir_fd, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd = real_openat()(dir_fd, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) != 0 && is_staging_name(path) &&
        std::getenv("NO_TMPFILE_SQUEEZE") != nullptr)
        squeeze();
    return fd;
}

mode_t mode_argument(int flags, va_list args) {
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_argument(flags, args);
    va_end(args);
    return open_checked(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_argument(flags, args);
    va_end(args);
    return open_checked(AT_FDCWD, path, flags, mode);
}

int openat(int dir_fd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_argument(flags, args);
    va_end(args);
    return open_checked(dir_fd, path, flags, mode);
}

int openat64(int dir_fd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_argument(flags, args);
    va_end(args);
    return open_checked(dir_fd, path, flags, mode);
}
}
