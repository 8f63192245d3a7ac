#include "dxf/encoding.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <utility>
#include <vector>

#include "dxf/tag.h"
#include "utf8.h"

namespace qm::dxf {

namespace {

constexpr std::string_view UTF8 = "UTF-8";
constexpr std::string_view DEFAULT_CHARSET = "CP1252";
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD"; // U+FFFD

// $DWGCODEPAGE names and the iconv charsets that decode them.
constexpr std::pair<std::string_view, std::string_view> CODE_PAGES[] = {
    {"ANSI_874", "CP874"},
    // CP932 rather than SHIFT_JIS: glibc's SHIFT_JIS rejects the Microsoft extensions.
    {"ANSI_932", "CP932"},
    {"DOS932", "CP932"},
    {"ANSI_936", "GBK"},
    {"GB2312", "GB2312"},
    {"ANSI_949", "CP949"},
    {"KSC5601", "CP949"},
    {"ANSI_950", "CP950"},
    {"BIG5", "BIG5"},
    {"ANSI_1361", "JOHAB"},
    {"JOHAB", "JOHAB"},
    {"ANSI_1250", "CP1250"},
    {"ANSI_1251", "CP1251"},
    {"ANSI_1252", "CP1252"},
    {"ANSI_1253", "CP1253"},
    {"ANSI_1254", "CP1254"},
    {"ANSI_1255", "CP1255"},
    {"ANSI_1256", "CP1256"},
    {"ANSI_1257", "CP1257"},
    {"ANSI_1258", "CP1258"},
    // "Unicode": lines of a text file can only carry it as UTF-8, so that is how it is read.
    {"ANSI_1200", UTF8},
    {"ISO8859-1", "ISO-8859-1"},
    {"ISO8859-2", "ISO-8859-2"},
    {"ISO8859-3", "ISO-8859-3"},
    {"ISO8859-4", "ISO-8859-4"},
    {"ISO8859-5", "ISO-8859-5"},
    {"ISO8859-6", "ISO-8859-6"},
    {"ISO8859-7", "ISO-8859-7"},
    {"ISO8859-8", "ISO-8859-8"},
    {"ISO8859-9", "ISO-8859-9"},
    {"DOS437", "CP437"},
    {"DOS850", "CP850"},
    {"DOS852", "CP852"},
    {"DOS855", "CP855"},
    {"DOS857", "CP857"},
    {"DOS860", "CP860"},
    {"DOS861", "CP861"},
    {"DOS863", "CP863"},
    {"DOS864", "CP864"},
    {"DOS865", "CP865"},
    {"DOS866", "CP866"},
    {"DOS869", "CP869"},
    {"MACINTOSH", "MACINTOSH"},
    {"MAC-ROMAN", "MACINTOSH"},
    // Files that say ASCII still carry the odd accented byte; 1252 reads it and every ASCII byte.
    {"ASCII", "CP1252"},
    {"US-ASCII", "CP1252"},
    {"UNDEFINED", "CP1252"},
    {"", "CP1252"},
};

// The pages of "\M+nXXXX", by n. Some lists swap 4 and 5; the worked example "\M+5BCFE" = U+4EF6
// only decodes with 5 as the GB page, so that reading is taken.
constexpr std::array<std::string_view, 5> MIF_PAGES{"CP932", "CP950", "CP949", "JOHAB", "GBK"};

// Code page 1252 above 0x7F, for a system whose iconv lacks it (0: undefined byte).
constexpr std::array<std::uint16_t, 32> CP1252_HIGH{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string_view charset_of_codepage(std::string_view codepage) {
    codepage = trim_blanks(codepage);
    for (const auto& [name, charset] : CODE_PAGES)
        if (equal_ignoring_case(name, codepage)) return charset;
    return DEFAULT_CHARSET; // an unknown name
}

// The release number of "AC1015" and the like; nullopt when the text has another form.
std::optional<int> release_number(std::string_view acadver) {
    acadver = trim_blanks(acadver);
    if (acadver.size() != 6 || upper(acadver[0]) != 'A' || upper(acadver[1]) != 'C')
        return std::nullopt;
    int n = 0;
    for (char c : acadver.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8_sequence_length(std::string_view s) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(0);
    if (c < 0x80) return 1;
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || s.size() < n || !is_valid_utf8(s.substr(0, n))) return 0;
    return n;
}

// The bytes with every one that is not part of a well-formed sequence replaced by U+FFFD.
std::string sanitized_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        size_t n = utf8_sequence_length(s);
        if (n == 0) {
            out += REPLACEMENT;
            n = 1;
        } else {
            out.append(s.data(), n);
        }
        s.remove_prefix(n);
    }
    return out;
}

std::string cp1252_fallback(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80 || c >= 0xA0) {
            append_utf8(out, c);
        } else if (std::uint16_t cp = CP1252_HIGH[c - 0x80]) {
            append_utf8(out, cp);
        } else {
            out += REPLACEMENT;
        }
    }
    return out;
}

} // namespace

struct ConverterCache {
    struct Entry {
        std::string_view charset;
        iconv_t cd; // (iconv_t)-1 when the system cannot open it
    };
    std::vector<Entry> entries;

    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache() {
        for (const Entry& e : entries)
            if (e.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(e.cd);
    }

    iconv_t get(std::string_view charset) {
        for (const Entry& e : entries)
            if (e.charset == charset) return e.cd;
        // Every charset named here is a literal from the tables above, so it is NUL-terminated.
        iconv_t cd = iconv_open("UTF-8", charset.data());
        entries.push_back({charset, cd});
        return cd;
    }
};

namespace {

// The bytes converted from `charset`; nullopt when the system has no converter for it.
std::optional<std::string> convert(std::string_view raw, std::string_view charset,
                                   ConverterCache& cache) {
    iconv_t cd = cache.get(charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(raw.size() * 3 + 8, '\0');
    size_t used = 0;
    char* in = const_cast<char*>(raw.data()); // iconv's signature; the input is not written
    size_t in_left = raw.size();
    for (;;) {
        char* dst = out.data() + used;
        size_t dst_left = out.size() - used;
        size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
        used = static_cast<size_t>(dst - out.data());
        if (r != static_cast<size_t>(-1)) break; // the charsets here keep no shift state
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ || errno == EINVAL) {
            // An undefined byte, or a multi-byte character cut short by the end of the string.
            if (out.size() - used < REPLACEMENT.size()) out.resize(out.size() * 2);
            out.replace(used, REPLACEMENT.size(), REPLACEMENT);
            used += REPLACEMENT.size();
            if (errno == EINVAL) break;
            ++in;
            --in_left;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break;
        }
    }
    out.resize(used);
    return out;
}

std::string decode_bytes(std::string_view raw, std::string_view charset, ConverterCache& cache) {
    if (charset == UTF8) return sanitized_utf8(raw);
    if (auto text = convert(raw, charset, cache)) return std::move(*text);
    if (charset != DEFAULT_CHARSET)
        if (auto text = convert(raw, DEFAULT_CHARSET, cache)) return std::move(*text);
    return cp1252_fallback(raw);
}

std::optional<std::uint32_t> hex4(std::string_view s) {
    if (s.size() < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s.substr(0, 4)) {
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<std::uint32_t>(c - '0');
        else if (upper(c) >= 'A' && upper(c) <= 'F')
            v |= static_cast<std::uint32_t>(upper(c) - 'A' + 10);
        else
            return std::nullopt;
    }
    return v;
}

// Replaces "\U+XXXX" and "\M+nXXXX" in decoded UTF-8 text. Escapes that do not have the full
// form stay as they are.
std::string expand_escapes(std::string_view text, ConverterCache& cache) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t slash = text.find('\\', i);
        if (slash == std::string_view::npos) break;
        out.append(text.substr(i, slash - i));
        std::string_view rest = text.substr(slash);
        if (rest.starts_with("\\U+")) {
            if (auto cp = hex4(rest.substr(3))) {
                size_t used = 7;
                if (*cp >= 0xD800 && *cp <= 0xDBFF && rest.substr(7).starts_with("\\U+")) {
                    // A character beyond the BMP written as a surrogate pair.
                    auto low = hex4(rest.substr(10));
                    if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                        used = 14;
                    }
                }
                if (*cp >= 0xD800 && *cp <= 0xDFFF)
                    out += REPLACEMENT;
                else
                    append_utf8(out, *cp);
                i = slash + used;
                continue;
            }
        } else if (rest.starts_with("\\M+") && rest.size() >= 8 && rest[3] >= '1' &&
                   rest[3] <= '5') {
            if (auto pair = hex4(rest.substr(4))) {
                const char bytes[2] = {static_cast<char>(*pair >> 8),
                                       static_cast<char>(*pair & 0xFF)};
                std::string_view page = MIF_PAGES[static_cast<size_t>(rest[3] - '1')];
                auto decoded = convert(std::string_view(bytes, 2), page, cache);
                if (decoded && decoded->find(REPLACEMENT) == std::string::npos && !decoded->empty())
                    out += *decoded;
                else
                    out += REPLACEMENT;
                i = slash + 8;
                continue;
            }
        }
        out += '\\';
        i = slash + 1;
    }
    if (i < text.size()) out.append(text.substr(i));
    return out;
}

bool plain_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c == '\\') return false;
    return true;
}

} // namespace

std::string_view decode_string(std::string_view raw, const TextDecoding& decoding, Arena& arena) {
    if (plain_ascii(raw)) return arena.store(raw);
    if (!decoding.converters) decoding.converters = std::make_shared<ConverterCache>();
    ConverterCache& cache = *decoding.converters;

    std::string_view charset;
    std::optional<int> release = release_number(decoding.acadver);
    if (decoding.unicode_source || (release && *release >= 1021))
        charset = UTF8;
    else if (release || !trim_blanks(decoding.codepage).empty())
        charset = charset_of_codepage(decoding.codepage);
    else // neither named: judged string by string
        charset = is_valid_utf8(raw) ? UTF8 : DEFAULT_CHARSET;

    std::string text = decode_bytes(raw, charset, cache);
    if (text.find('\\') != std::string::npos) text = expand_escapes(text, cache);
    if (!is_valid_utf8(text)) text = sanitized_utf8(text);
    return arena.store(text);
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    auto unit = [&](size_t i) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        std::uint32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
            std::uint32_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u <= 0xDFFF)
            out += REPLACEMENT;
        else
            append_utf8(out, u);
    }
    if (i < bytes.size()) out += REPLACEMENT;
    return out;
}

} // namespace qm::dxf
