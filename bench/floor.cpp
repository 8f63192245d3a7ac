// The least work any converter must do: read the file, split it into lines, parse every value
// that follows a numeric group code and write each number back as shortest text.
//
//   floor <in.dxf> <out.txt>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

bool read_file(const char* path, std::string& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    struct stat st {};
    // The size from fstat is only a first guess. A pipe has no useful size and a file may change
    // length meanwhile, so the resize after fread drops what was not filled and the loop below
    // appends whatever is left.
    if (::fstat(fileno(f), &st) == 0) bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bytes.resize(got);
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return true;
}

// Strips spaces from both ends but a carriage return only from the back, where CRLF files leave
// it. from_chars skips no leading blanks, so a padded code such as "  0" needs this first.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    return s;
}

bool is_real(int c) {
    return (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) ||
           (c >= 460 && c <= 469) || (c >= 1010 && c <= 1059);
}
bool is_integer(int c) {
    return (c >= 60 && c <= 99) || (c >= 160 && c <= 179) || (c >= 270 && c <= 299) ||
           (c >= 370 && c <= 389) || (c >= 400 && c <= 409) || (c >= 420 && c <= 429) ||
           (c >= 440 && c <= 459) || (c >= 1060 && c <= 1071);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor <in.dxf> <out.txt>\n");
        return 2;
    }
    std::string in;
    if (!read_file(argv[1], in)) {
        std::perror(argv[1]);
        return 1;
    }
    std::string out;
    out.reserve(in.size());
    const char* p = in.data();
    const char* end = p + in.size();
    // Hands out views into the input, which must not change while they are in use. A last line
    // without a newline is still returned, and a final newline adds no empty line after it.
    auto next_line = [&](std::string_view& line) {
        if (p >= end) return false;
        const char* nl =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        line = std::string_view(p, static_cast<size_t>(stop - p));
        p = nl ? nl + 1 : end;
        return true;
    };
    std::string_view code_line, value_line;
    std::uint64_t numbers = 0;
    // The code comes before its value; && keeps that order and drops an unpaired last line.
    while (next_line(code_line) && next_line(value_line)) {
        std::string_view c = trim(code_line);
        // from_chars leaves its target alone when it finds no number, so an unreadable code stays
        // 0, matches neither set of ranges and its pair is skipped.
        int code = 0;
        std::from_chars(c.data(), c.data() + c.size(), code);
        std::string_view v = trim(value_line);
        char buf[64];
        char* stop = buf;
        if (is_real(code)) {
            // An unreadable value is still written and counted, as 0.
            double d = 0;
            std::from_chars(v.data(), v.data() + v.size(), d);
            stop = std::to_chars(buf, buf + sizeof buf, d).ptr;
        } else if (is_integer(code)) {
            std::int64_t i = 0;
            std::from_chars(v.data(), v.data() + v.size(), i);
            stop = std::to_chars(buf, buf + sizeof buf, i).ptr;
        } else {
            continue;
        }
        *stop++ = '\n';
        out.append(buf, stop);
        ++numbers;
    }
    std::FILE* f = std::fopen(argv[2], "wb");
    // fclose is part of the check because buffered bytes may fail to reach the file only then.
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%llu numbers\n", static_cast<unsigned long long>(numbers));
    return 0;
}
