#include "dxf/text_tags.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qm::dxf {

namespace {

// from_chars refuses a leading '+', which writers do emit; a sign after it is still refused.
std::string_view strip_plus(std::string_view s) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// The exact powers of ten a double holds.
constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-12.5", "0.0", "42") are most of a drawing's numbers. When their digits
// fit in 53 bits and the power of ten is exact, one division rounds exactly as the full parser
// does. Returns false for text that is not a plain decimal; `value` is left empty for a plain
// decimal that needs the full parser.

bool parse_plain_decimal(std::string_view s, std::optional<double>& value) {
    const char* p = s.data();
    const char* end = p + s.size();
    bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0, fraction = 0;
    const char* start = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    if (p == start) return false;
    if (p < end && *p == '.') {
        const char* frac = ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        fraction = static_cast<int>(p - frac);
        if (fraction == 0) return false;
    }
    if (p != end) return false;
    // Nineteen digits cannot overflow the accumulator.
    if (count > 19 || digits > (std::uint64_t{1} << 53) || fraction > 22) return true;
    double v = static_cast<double>(digits) / POW10[fraction];
    value = negative ? -v : v;
    return true;
}

} // namespace

std::optional<double> parse_real(std::string_view text) {
    std::string_view s = strip_plus(trim_blanks(text));
    if (s.empty() || s.front() == '+') return std::nullopt;
    std::optional<double> fast;
    bool plain = parse_plain_decimal(s, fast);
    if (fast) return fast;
    // Only decimal text is a DXF number: from_chars would also take "nan", "inf" and hex.
    if (!plain)
        for (char c : s)
            if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                  c == 'E'))
                return std::nullopt;
    double value = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec == std::errc::result_out_of_range && res.ptr == s.data() + s.size()) {
        // Overflow is refused; underflow reads as the nearest tiny value or zero.
        std::string copy(s);
        errno = 0;
        value = std::strtod(copy.c_str(), nullptr);
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
    std::string_view s = strip_plus(trim_blanks(text));
    if (s.empty() || s.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

TextTagSource::TextTagSource(std::string_view text)
    : cur(text.data()), end(text.data() + text.size()) {
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) cur += 3;
}

namespace {
// The next line without its LF, or false at the end of the input. The CR of a CR LF line end
// is dropped by strip_cr or the trims.
inline bool take_line(const char*& cur, const char* end, std::string_view& line) {
    if (cur >= end) return false;
    const char* nl =
        static_cast<const char*>(std::memchr(cur, '\n', static_cast<size_t>(end - cur)));
    const char* stop = nl ? nl : end;
    line = std::string_view(cur, static_cast<size_t>(stop - cur));
    cur = nl ? nl + 1 : end;
    return true;
}

constexpr std::int32_t MAX_GROUP_CODE = 1071;

// The common code line, read in one go: optional spaces, one to four digits, optional spaces,
// tabs or CRs, then LF, with the code in range. Anything else is left to the general path,
// which reads the same line to the same code or reports it.
// Most writers right-align codes in three columns: "  0", " 10", "100", then LF.
inline bool take_aligned_code(const char*& cur, const char* end, std::int32_t& code) {
    const char* p = cur;
    if (end - p < 4 || p[3] != '\n') return false;
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    if (!digit(p[2])) return false;
    std::int32_t last = p[2] - '0';
    if (p[0] == ' ' && p[1] == ' ')
        code = last;
    else if (p[0] == ' ' && digit(p[1]))
        code = (p[1] - '0') * 10 + last;
    else if (digit(p[0]) && digit(p[1]))
        code = (p[0] - '0') * 100 + (p[1] - '0') * 10 + last;
    else
        return false;
    cur = p + 4;
    return true;
}

inline bool take_plain_code(const char*& cur, const char* end, std::int32_t& code) {
    const char* p = cur;
    if (take_aligned_code(cur, end, code)) return true;
    while (p < end && *p == ' ') ++p;
    std::int32_t value = 0;
    const char* digits = p;
    // A fifth digit is refused below, as it is neither blank nor the line's end.
    const char* limit = end - p > 4 ? p + 4 : end;
    while (p < limit && static_cast<unsigned char>(*p - '0') < 10)
        value = value * 10 + (*p++ - '0');
    if (p == digits || value > MAX_GROUP_CODE) return false;
    if (p < end && *p != '\n') {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
        if (p == end || *p != '\n') return false;
    }
    if (p == end) return false;
    cur = p + 1;
    code = value;
    return true;
}

// Appends the digits at p to `digits` and returns the first non-digit.
inline const char* take_digits(const char* p, const char* end, std::uint64_t& digits) {
    while (p < end && static_cast<unsigned char>(*p - '0') < 10)
        digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    return p;
}

// The common number line, read in one go: an optional '-', digits, optionally '.' and more
// digits, then LF or CR LF, with a value the plain decimal path rounds exactly. Anything else
// is left to the general path, which reads the same line to the same value or reports it. This
// saves the separate search for the line's end and the trims.
inline bool take_plain_real(const char*& cur, const char* end, double& value) {
    const char* p = cur;
    bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    const char* start = p;
    // Wrap-around on overlong digit runs is harmless: such text is refused below.
    p = take_digits(p, end, digits);
    auto count = p - start;
    if (count == 0) return false;
    std::ptrdiff_t fraction = 0;
    if (p < end && *p == '.') {
        const char* frac = ++p;
        p = take_digits(p, end, digits);
        fraction = p - frac;
        if (fraction == 0) return false;
        count += fraction;
    }
    const char* stop = p;
    if (p < end && *p == '\r') ++p;
    if (p == end || *p != '\n') return false;
    if (count > 19 || digits > (std::uint64_t{1} << 53) || fraction > 22) {
        // Too many digits for one exact division: the full parser, on the text already found
        // to be a plain decimal. Out-of-range values take the general path's handling.
        auto res = std::from_chars(cur, stop, value);
        if (res.ec != std::errc() || res.ptr != stop || !std::isfinite(value)) return false;
    } else {
        double v = static_cast<double>(digits) / POW10[fraction];
        value = negative ? -v : v;
    }
    cur = p + 1;
    return true;
}

bool only_blank(const char* cur, const char* end) {
    for (; cur < end; ++cur)
        if (*cur != ' ' && *cur != '\t' && *cur != '\r' && *cur != '\n') return false;
    return true;
}

// Every CR before the LF goes: some writers end lines with CR CR LF, and a stray CR in a
// text would reach the element file.
std::string_view strip_cr(std::string_view s) {
    while (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
}

// The range a value of each integer type may take in text. Writers are loose about
// signedness, so the unsigned range of the same width is accepted too.
bool integer_fits(ValueType type, std::int64_t v) {
    switch (type) {
    case ValueType::Int16:
        return v >= -32768 && v <= 65535;
    case ValueType::Int32:
        return v >= -2147483648LL && v <= 4294967295LL;
    default:
        return true;
    }
}
// A code line that is not a plain code: a code with blanks around it, blank lines closing
// the file (false with `code_line` empty and no error), or a fault (false with `error` set).
bool take_code_line(const char*& cur, const char* end, std::uint64_t code_line_no,
                    std::int32_t& code, std::optional<Error>& error) {
    std::string_view code_line;
    if (!take_line(cur, end, code_line)) return false;
    std::string_view code_text = trim_blanks(code_line);
    if (code_text.empty() && only_blank(cur, end)) {
        // Blank lines closing the file are not a group; the end is where the text ends.
        cur = end;
        return false;
    }
    auto res = std::from_chars(code_text.data(), code_text.data() + code_text.size(), code);
    if (code_text.empty() || res.ec != std::errc() ||
        res.ptr != code_text.data() + code_text.size()) {
        error =
            make_error(ErrorKind::ParseInt, {"invalid group code " + quoted(strip_cr(code_line)),
                                             position_text({Position::Unit::Line, code_line_no})});
        return false;
    }
    if (code < 0 || code > MAX_GROUP_CODE) {
        // Negative codes belong to programs, not files; nothing above the XDATA range exists.
        error =
            make_error(ErrorKind::UnexpectedGroupCode,
                       {std::to_string(code), position_text({Position::Unit::Line, code_line_no})});
        return false;
    }
    return true;
}

// The value of `tag`, whose code and type are set, from its line; false with `error` set
// when the text is not a value of that type.
bool parse_value(std::string_view value_line, std::uint64_t value_line_no, Tag& tag,
                 std::optional<Error>& error) {
    switch (tag.type) {
    case ValueType::Double: {
        auto v = parse_real(value_line);
        if (!v) {
            error = make_error(ErrorKind::ParseFloat,
                               {"invalid number " + quoted(strip_cr(value_line)),
                                position_text({Position::Unit::Line, value_line_no})});
            return false;
        }
        tag.real = *v;
        return true;
    }
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Bool: {
        auto v = parse_integer(value_line);
        if (!v || !integer_fits(tag.type, *v)) {
            error = make_error(ErrorKind::ParseInt,
                               {"invalid integer " + quoted(strip_cr(value_line)),
                                position_text({Position::Unit::Line, value_line_no})});
            return false;
        }
        // An unsigned spelling means the same bits as in binary DXF: 65535 is -1.
        if (tag.type == ValueType::Int16)
            tag.integer = static_cast<std::int16_t>(static_cast<std::uint16_t>(*v));
        else if (tag.type == ValueType::Int32)
            tag.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
        else
            tag.integer = *v;
        return true;
    }
    default:
        tag.text = strip_cr(value_line);
        return true;
    }
}
} // namespace

bool TextTagSource::next(Tag& tag) {
    for (;;) {
        std::uint64_t code_line_no = line;
        std::int32_t code = 0;
        if (!take_plain_code(cur, end, code) &&
            !take_code_line(cur, end, code_line_no, code, error))
            return false;
        ++line;
        ValueType type = value_type(code);
        if (type == ValueType::Double && take_plain_real(cur, end, tag.real)) {
            ++line;
            tag.code = code;
            tag.type = type;
            tag.position = Position{Position::Unit::Line, code_line_no};
            return true;
        }
        std::string_view value_line;
        if (!take_line(cur, end, value_line)) {
            error = make_error(ErrorKind::UnexpectedEnd);
            return false;
        }
        std::uint64_t value_line_no = line++;
        if (code == 999) continue; // comment

        tag.code = code;
        tag.type = type;
        tag.position = Position{Position::Unit::Line, code_line_no};
        return parse_value(value_line, value_line_no, tag, error);
    }
}

} // namespace qm::dxf
