#include "dxf/reader.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/mman.h>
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

// An entity takes a few hundred bytes of a typical drawing, text or binary. Room for one in
// every this many bytes spares the copies of a growing list; reserved pages that are never
// filled are never touched either, and a denser drawing just grows the list as before.
constexpr size_t BYTES_PER_ENTITY_ESTIMATE = 192;

template <class Source>
LoadResult load_from(Source& source, size_t input_bytes, TextDecoding decoding = {}) {
    DxfDrawing drawing;
    drawing.entities.reserve(input_bytes / BYTES_PER_ENTITY_ESTIMATE);
    if (auto error = read_sections(source, drawing, decoding)) return *error;
    return drawing;
}

// A mapped file that shrinks while it is read, or whose pages cannot be read from the device,
// raises SIGBUS on the first access past what is there. That is the same failure a read would
// report, so it ends the run the same way: the load error and exit status 1. Nothing has been
// created yet while the drawing loads.
std::string bus_error_message;

extern "C" void on_bus_error(int) {
    ssize_t ignored = ::write(STDERR_FILENO, bus_error_message.data(), bus_error_message.size());
    static_cast<void>(ignored);
    ::_exit(1);
}

} // namespace

// The file's pages are read where the page cache holds them, without a copy or fresh memory
// for every page of input.
std::optional<LoadResult> load_mapped(int fd, size_t size, std::string_view path) {
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return std::nullopt;
    bus_error_message = "Error: " + path_text(path) + ": " + describe(io_error(EIO)) + "\n";
    struct sigaction on_bus = {};
    struct sigaction previous = {};
    on_bus.sa_handler = on_bus_error;
    sigemptyset(&on_bus.sa_mask);
    ::sigaction(SIGBUS, &on_bus, &previous);
    // The drawing keeps copies of what it needs, so the mapping ends with the load.
    LoadResult result =
        load_drawing_from_bytes(std::string_view(static_cast<const char*>(mapped), size));
    ::sigaction(SIGBUS, &previous, nullptr);
    ::munmap(mapped, size);
    return result;
}

LoadResult load_drawing_from_bytes(std::string_view bytes) {
    if (bytes.starts_with(BINARY_SENTINEL)) {
        BinaryTagSource source(bytes);
        return load_from(source, bytes.size());
    }
    if (bytes.starts_with(DXB_SENTINEL)) {
        DxbTagSource source(bytes);
        return load_from(source, bytes.size());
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
    return load_from(source, bytes.size(), decoding);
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
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        std::optional<LoadResult> mapped = load_mapped(fd, static_cast<size_t>(st.st_size), path);
        if (mapped) {
            ::close(fd);
            return std::move(*mapped);
        }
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
