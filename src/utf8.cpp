/*
 * Checks and decodes UTF-8 in memory, keeping no state between calls. One routine scans a whole
 * stretch, and the yes-or-no check is built on its result. The other decodes a single character
 * for callers that step through text by the length it hands back.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace qm {

Utf8Scan scan_utf8(std::string_view bytes) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* p = begin;
    const auto* end = p + bytes.size();
    while (p < end) {
        // Plain ASCII, the bulk of a document, 32 bytes and then eight bytes at a time.
        while (end - p >= 32) {
            std::uint64_t a, b, c, d;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 8, 8);
            std::memcpy(&c, p + 16, 8);
            std::memcpy(&d, p + 24, 8);
            // ORing the four words finds a high bit in any of the 32 bytes; on a hit p stays put
            // and the smaller steps below close in on the byte.
            if (((a | b | c | d) & 0x8080808080808080ull) != 0) break;
            p += 32;
        }
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) != 0) break;
            p += 8;
        }
        if (p == end) break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if ((*p & 0xE0) == 0xC0) {
            extra = 1;
            cp = *p & 0x1Fu;
        } else if ((*p & 0xF0) == 0xE0) {
            extra = 2;
            cp = *p & 0x0Fu;
        } else if ((*p & 0xF8) == 0xF0) {
            extra = 3;
            cp = *p & 0x07u;
        } else {
            return {false, static_cast<size_t>(p - begin)};
        }
        // Tested before p[i] is read, so nothing past the end is touched: with lead E2 and one
        // byte after it, 2 <= 2 ends the scan before the lead.
        if (end - p <= extra) return {true, static_cast<size_t>(p - begin)};
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return {false, static_cast<size_t>(p - begin)};
            cp = (cp << 6) | (p[i] & 0x3Fu);
        }
        static constexpr std::uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, surrogates and values past the last code point: C0 80 decodes to
        // 0, below the 0x80 that two bytes must reach.
        if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return {false, static_cast<size_t>(p - begin)};
        p += extra + 1;
    }
    return {true, bytes.size()};
}

bool is_valid_utf8(std::string_view bytes) {
    Utf8Scan scan = scan_utf8(bytes);
    // A tail cut off inside a character still scans as valid, so the length must match too.
    return scan.valid && scan.complete == bytes.size();
}

char32_t next_code_point(std::string_view text, size_t i, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Set before any return, so that each failure below moves the caller on by one byte. The index
    // i must be below text.size().
    length = 1;
    if (lead < 0x80) return lead;
    size_t extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, cp = lead & 0x1Fu;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, cp = lead & 0x0Fu;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, cp = lead & 0x07u;
    else
        return 0xFFFD;
    if (i + extra >= text.size()) return 0xFFFD;
    for (size_t k = 1; k <= extra; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if ((byte & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte & 0x3Fu);
    }
    length = 1 + extra;
    return cp;
}

} // namespace qm
