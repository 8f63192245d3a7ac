#include "dxf/reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "dxf/binary_tags.h"
#include "dxf/dxb.h"
#include "dxf/encoding.h"
#include "dxf/structure.h"
#include "dxf/text_tags.h"
#include "fatal_stop.h"

namespace qm::dxf {

namespace {

// What the sentinels begin with. A file that starts so but lacks the rest of its sentinel
// (a copy sent in text mode turns CR LF into LF) is a damaged binary file, not text.
constexpr std::string_view BINARY_NAME = "AutoCAD Binary DXF";
constexpr std::string_view DXB_NAME = "AutoCAD DXB";

Error io_error(int err) {
    return make_error(ErrorKind::Io, {os_error_text(err)});
}

template <class Source> LoadResult load_from(Source& source, TextDecoding decoding = {}) {
    DxfDrawing drawing;
    if (auto error = read_sections(source, drawing, decoding)) return *error;
    return drawing;
}

} // namespace

LoadResult load_drawing_from_bytes(std::string_view bytes) {
    if (bytes.starts_with(BINARY_SENTINEL)) {
        BinaryTagSource source(bytes);
        return load_from(source);
    }
    if (bytes.starts_with(DXB_SENTINEL)) {
        DxbTagSource source(bytes);
        return load_from(source);
    }
    if (bytes.starts_with(BINARY_NAME) || bytes.starts_with(DXB_NAME))
        return make_error(ErrorKind::InvalidBinaryFile);
    TextDecoding decoding;
    // UTF-16 text is turned into UTF-8 once, so that one tokenizer serves every text form.
    std::string transcoded;
    bool little = bytes.starts_with("\xFF\xFE"), big = bytes.starts_with("\xFE\xFF");
    if (little || big) {
        transcoded = utf16_to_utf8(bytes.substr(2), big);
        bytes = transcoded;
        decoding.unicode_source = true;
    }
    TextTagSource source(bytes);
    return load_from(source, decoding);
}

LoadResult load_drawing(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return io_error(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return io_error(err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return io_error(EISDIR);
    }
    // Read into a buffer that is not cleared first: a regular file's size is known, so it
    // usually arrives in one read. A file that grows meanwhile is read to its end.
    size_t capacity = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    size_t size = 0;
    for (;;) {
        if (size == capacity) {
            size_t grown = capacity * 2;
            auto bigger = std::make_unique_for_overwrite<char[]>(grown);
            std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity = grown;
        }
        ssize_t n = ::read(fd, buffer.get() + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return io_error(err);
        }
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    return load_drawing_from_bytes(std::string_view(buffer.get(), size));
}

} // namespace qm::dxf
