#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace qm {

// A buffered writer over a file descriptor. After the first failed write every further write
// is refused, so the caller can check once at the end; `error` keeps the errno of that failure.
struct OutputStream {
    int fd = -1;
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
    size_t capacity = 0;
    int error = 0;
    bool failed = false;
};

OutputStream make_output_stream(int fd, size_t capacity = 1 << 16);
bool stream_write(OutputStream& out, std::string_view data);
bool stream_put(OutputStream& out, char c);
bool stream_flush(OutputStream& out);
// Whether a write failed, and the errno of the first failure (0 while none did).
inline bool stream_failed(const OutputStream& out) {
    return out.failed;
}
inline int stream_error(const OutputStream& out) {
    return out.error;
}

// Writes everything to a descriptor, retrying short writes; returns 0 or the errno.
int write_all(int fd, std::string_view data);

} // namespace qm
