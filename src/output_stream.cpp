/*
 * Collects bytes in memory and passes them to a file descriptor in larger writes. Data that does
 * not fit drains the buffer first, which keeps the output in order. The first error is kept and
 * makes later writes, puts and flushes return false, so checking the final flush is enough to
 * notice it.
 */
#include "output_stream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qm {

OutputStream make_output_stream(int fd, size_t capacity) {
    OutputStream out;
    out.fd = fd;
    // Left uncleared: every byte is written before it is read.
    out.buffer = std::make_unique_for_overwrite<char[]>(capacity);
    out.capacity = capacity;
    return out;
}

int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Zero sets no errno and retrying could loop forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

static bool drain(OutputStream& out) {
    if (out.failed) return false;
    int err = write_all(out.fd, std::string_view(out.buffer.get(), out.used));
    // Reset on failure too, so the unsent bytes are dropped.
    out.used = 0;
    if (err != 0) {
        out.error = err;
        out.failed = true;
        return false;
    }
    return true;
}

bool stream_write(OutputStream& out, std::string_view data) {
    if (out.failed) return false;
    // The subtraction cannot wrap as a sum might. With capacity 8 and 5 used, 3 bytes fit and 4
    // cause a drain.
    if (data.size() > out.capacity - out.used) {
        if (!drain(out)) return false;
        if (data.size() >= out.capacity) {
            int err = write_all(out.fd, data);
            if (err != 0) {
                out.error = err;
                out.failed = true;
                return false;
            }
            return true;
        }
    }
    std::memcpy(out.buffer.get() + out.used, data.data(), data.size());
    out.used += data.size();
    return true;
}

bool stream_put(OutputStream& out, char c) {
    if (out.failed) return false;
    if (out.used == out.capacity && !drain(out)) return false;
    out.buffer[out.used++] = c;
    return true;
}

bool stream_flush(OutputStream& out) {
    return out.used == 0 ? !out.failed : drain(out);
}

} // namespace qm
