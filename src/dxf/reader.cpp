#include "dxf/reader.h"

#include <cerrno>
#include <csetjmp>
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
#include "os_support.h"

namespace qm::dxf {

namespace {

// What the sentinels begin with. A file that starts so but lacks the rest of its sentinel
// (a copy sent in text mode turns CR LF into LF) is a damaged binary file, not text.
constexpr std::string_view BINARY_NAME = "AutoCAD Binary DXF";
constexpr std::string_view DXB_NAME = "AutoCAD DXB";

constexpr std::string_view UTF8_MARK = "\xEF\xBB\xBF";

// The text of a text DXF as its tokenizer reads it. A file that marks itself as UTF-8 is
// UTF-8, whatever code page its header names: the mark is what the program that saved it last
// wrote, the header may come from earlier. UTF-16 text is turned into UTF-8 once, into
// `transcoded`, so that one tokenizer serves every text form; for the first block of a stream
// (`head`) only whole code units, as a unit cut in two would read as a replacement character.
std::string_view text_form(std::string_view bytes, bool head, TextDecoding& decoding,
                           std::string& transcoded) {
    bool big = bytes.starts_with("\xFE\xFF");
    if (bytes.starts_with(UTF8_MARK)) {
        decoding.unicode_source = true;
    } else if (big || bytes.starts_with("\xFF\xFE")) {
        std::string_view units = bytes.substr(2);
        if (head) units = units.substr(0, units.size() & ~size_t{1});
        transcoded = utf16_to_utf8(units, big);
        decoding.unicode_source = true;
        return transcoded;
    }
    return bytes;
}

Error io_error(int err) {
    return make_error(ErrorKind::Io, {os_error_text(err)});
}

// Says what a common file that is not a drawing is, from its first bytes; nothing for bytes
// that may begin a drawing. None of these can begin a text DXF, whose first line is a group
// code, so the check only words the refusal that would follow anyway.
std::optional<Error> foreign_file(std::string_view bytes) {
    if (bytes.empty()) return make_error(ErrorKind::UnexpectedEnd, {"the file is empty"});
    auto refuse = [](const char* what) {
        return make_error(ErrorKind::Parse, {std::string(what) + ", not a DXF drawing"});
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Every DWG release names itself in its first six bytes: "AC1015" for release 2000.
    if (bytes.starts_with("AC10") && bytes.size() >= 6 && digit(bytes[4]) && digit(bytes[5]))
        return make_error(ErrorKind::Parse,
                          {"a DWG drawing, not DXF: save it as DXF to convert it"});
    if (bytes.starts_with("%PDF-")) return refuse("a PDF document");
    if (bytes.starts_with("PK\x03\x04")) return refuse("a ZIP archive");
    if (bytes.starts_with("\177ELF") || bytes.starts_with("MZ"))
        return refuse("an executable program");
    std::string_view markup = bytes;
    if (markup.starts_with(UTF8_MARK)) markup.remove_prefix(UTF8_MARK.size());
    while (!markup.empty() && (markup.front() == ' ' || markup.front() == '\t' ||
                               markup.front() == '\r' || markup.front() == '\n'))
        markup.remove_prefix(1);
    if (markup.starts_with("<svg")) return refuse("an SVG image");
    if (markup.starts_with("<?xml")) {
        // An SVG image names its root soon after the declaration; only the start is looked at,
        // so that a stream and a file of the same bytes are judged alike.
        constexpr size_t LOOK = 4096;
        if (markup.substr(0, LOOK).find("<svg") != std::string_view::npos)
            return refuse("an SVG image");
        return refuse("an XML document");
    }
    return std::nullopt;
}

// An entity takes a few hundred bytes of a typical drawing, text or binary. Room for one in
// every this many bytes spares the copies of a growing list; reserved pages that are never
// filled are never touched either, and a denser drawing just grows the list as before.
constexpr size_t BYTES_PER_ENTITY_ESTIMATE = 192;

template <class Source>
LoadResult load_from(Source& source, size_t input_bytes, const LoadOptions& options,
                     TextDecoding decoding = {}) {
    DxfDrawing drawing;
    drawing.entities.reserve(input_bytes / BYTES_PER_ENTITY_ESTIMATE);
    if (auto error = read_sections(source, drawing, decoding, options)) return *error;
    return drawing;
}

// A mapped file that shrinks while it is read, or whose pages cannot be read from the device,
// raises SIGBUS on the first access past what is there. The handler jumps back out of the load,
// which then fails as a failed read does. What the abandoned load had allocated is not freed:
// the run ends on this error anyway.
sigjmp_buf* bus_error_exit = nullptr;

extern "C" void on_bus_error(int) {
    siglongjmp(*bus_error_exit, 1);
}

// Whether a first line can be a group code line: digits, a sign, blanks. Other bytes make
// it an invalid code, which the rest of the line cannot mend.
bool may_be_code_line(std::string_view line) {
    if (line.starts_with(UTF8_MARK)) line.remove_prefix(UTF8_MARK.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line.find_first_not_of("0123456789+- \t\r") == std::string_view::npos;
}

// How much of a stream is read before it is judged: far more than the first line of a text
// DXF, or its first sections, take.
constexpr size_t STREAM_HEAD = size_t{1} << 16;

// Judges the first block of a stream that goes on past it, so that one which cannot be a
// drawing is refused before the rest is read: `yes`, or /dev/zero, never ends. The error is
// the one the whole stream would give. Binary forms are read on and judged whole.
std::optional<Error> refuse_stream_head(std::string_view head, const LoadOptions& options) {
    if (head.starts_with(BINARY_NAME) || head.starts_with(DXB_NAME)) return std::nullopt;
    if (auto foreign = foreign_file(head)) return foreign;
    TextDecoding decoding;
    std::string transcoded;
    std::string_view text = text_form(head, true, decoding, transcoded);
    size_t last_end = text.rfind('\n');
    if (last_end == std::string_view::npos) {
        // The first line, a group code in a drawing, goes on past the block; its first 40
        // bytes are all the message shows of it.
        std::string_view line = text;
        if (line.starts_with(UTF8_MARK)) line.remove_prefix(UTF8_MARK.size());
        if (may_be_code_line(line)) return std::nullopt;
        return make_error(ErrorKind::ParseInt, {"invalid group code " + quoted(line),
                                                position_text({Position::Unit::Line, 1})});
    }
    // The complete lines are read as the whole stream would be. The stream only goes on past
    // them, so what fails within them fails the same way in the whole; their end is no fault.
    TextTagSource source(text.substr(0, last_end + 1));
    LoadResult result = load_from(source, last_end + 1, options, decoding);
    if (auto* error = std::get_if<Error>(&result); error && error->kind != ErrorKind::UnexpectedEnd)
        return *error;
    return std::nullopt;
}

} // namespace

// The file's pages are read where the page cache holds them, without a copy or fresh memory
// for every page of input.
std::optional<LoadResult> load_mapped(int fd, size_t size, const LoadOptions& options) {
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return std::nullopt;
    std::string_view bytes(static_cast<const char*>(mapped), size);
    struct sigaction on_bus = {};
    struct sigaction previous = {};
    on_bus.sa_handler = on_bus_error;
    sigemptyset(&on_bus.sa_mask);
    sigjmp_buf exit;
    bus_error_exit = &exit;
    ::sigaction(SIGBUS, &on_bus, &previous);
    std::optional<LoadResult> result;
    if (sigsetjmp(exit, 1) == 0) {
        // The drawing keeps copies of what it needs, so the mapping ends with the load.
        result = load_drawing_from_bytes(bytes, options);
    } else {
        result = io_error(EIO);
    }
    ::sigaction(SIGBUS, &previous, nullptr);
    bus_error_exit = nullptr;
    ::munmap(mapped, size);
    return result;
}

bool may_be_drawing(std::string_view head) {
    if (head.starts_with(BINARY_NAME) || head.starts_with(DXB_NAME)) return true;
    if (foreign_file(head)) return false;
    TextDecoding decoding;
    std::string transcoded;
    std::string_view text = text_form(head, true, decoding, transcoded);
    std::string_view line = text.substr(0, text.find('\n'));
    return may_be_code_line(line) && line.find_first_of("0123456789") != std::string_view::npos;
}

LoadResult load_drawing_from_bytes(std::string_view bytes, const LoadOptions& options) {
    if (bytes.starts_with(BINARY_SENTINEL)) {
        BinaryTagSource source(bytes);
        return load_from(source, bytes.size(), options);
    }
    if (bytes.starts_with(DXB_SENTINEL)) {
        DxbTagSource source(bytes);
        return load_from(source, bytes.size(), options);
    }
    if (bytes.starts_with(BINARY_NAME) || bytes.starts_with(DXB_NAME))
        return make_error(ErrorKind::InvalidBinaryFile);
    if (auto foreign = foreign_file(bytes)) return *foreign;
    TextDecoding decoding;
    std::string transcoded;
    bytes = text_form(bytes, false, decoding, transcoded);
    TextTagSource source(bytes);
    return load_from(source, bytes.size(), options, decoding);
}

LoadResult load_drawing(const std::string& path, const LoadOptions& options) {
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
        std::optional<LoadResult> mapped =
            load_mapped(fd, static_cast<size_t>(st.st_size), options);
        if (mapped) {
            ::close(fd);
            return std::move(*mapped);
        }
    }
    // Read into a buffer that is not cleared first: a regular file's size is known, so it
    // usually arrives in one read. A file that grows meanwhile is read to its end. Any other
    // file may never end: its first block is judged before more is read.
    bool judged = S_ISREG(st.st_mode);
    size_t capacity = judged ? static_cast<size_t>(st.st_size) + 1 : STREAM_HEAD;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    size_t size = 0;
    for (;;) {
        if (size == capacity && !judged) {
            judged = true;
            if (auto refused = refuse_stream_head(std::string_view(buffer.get(), size), options)) {
                ::close(fd);
                return *refused;
            }
        }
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
    return load_drawing_from_bytes(std::string_view(buffer.get(), size), options);
}

} // namespace qm::dxf
