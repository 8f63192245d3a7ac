// The earlier number text, kept to compare the current one against (tests and
// bench/number_text_check only).
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qm_test {

namespace reference_detail {
inline constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Shortest digits of a positive finite value that 15 significant digits can hold: most of a
// drawing's coordinates. The value is scaled by an exact power of ten to below 10^15 and
// rounded to an integer m. If m / 10^k reads back as the value (that division is exactly how
// the decimal text m x 10^-k is read), the decimal is a round trip; below 10^15 at most one
// integer lies that close, so any shorter round-trip text is m with trailing zeros removed.
// Otherwise the value needs 16 or 17 digits and the general conversion gives them.
inline bool short_digits(double v, char* digits, int& n, int& e) {
    if (!(v >= 1e-7 && v < 1e15)) return false;
    int k = 15; // the scale that brings v to [10^14, 10^15); the check below is what counts
    if (v >= 1) {
        int d = 1;
        while (d < 15 && v >= POW10[d]) ++d;
        k = 15 - d;
    } else {
        while (k < 22 && v * POW10[k - 14] < 1) ++k;
    }
    double scaled = v * POW10[k];
    if (scaled >= 1e15) return false;
    double rounded = std::nearbyint(scaled);
    if (rounded / POW10[k] != v) return false;
    auto m = static_cast<std::uint64_t>(rounded);
    if (m == 0) return false;
    char text[24];
    int len = static_cast<int>(std::to_chars(text, text + sizeof text, m).ptr - text);
    n = len;
    while (n > 1 && text[n - 1] == '0') --n;
    std::memcpy(digits, text, static_cast<size_t>(n));
    e = len - k;
    return true;
}

// Writes 0.d1...dn x 10^e positionally at `p` and returns the length from `buf`.
inline size_t lay_out(char* buf, char* p, const char* digits, int n, int e) {
    if (e <= 0) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', static_cast<size_t>(-e));
        p += -e;
        std::memcpy(p, digits, static_cast<size_t>(n));
        p += n;
    } else if (e < n) {
        std::memcpy(p, digits, static_cast<size_t>(e));
        p += e;
        *p++ = '.';
        std::memcpy(p, digits + e, static_cast<size_t>(n - e));
        p += n - e;
    } else {
        std::memcpy(p, digits, static_cast<size_t>(n));
        p += n;
        std::memset(p, '0', static_cast<size_t>(e - n));
        p += e - n;
    }
    return static_cast<size_t>(p - buf);
}
} // namespace reference_detail

// The number text as it was written before the general conversion's own choice of fixed form
// was used: the yardstick of the property tests.
inline size_t reference_format_number_to(char* buf, double value) {
    using namespace reference_detail;
    char* p = buf;
    if (std::isnan(value)) {
        std::memcpy(p, "NaN", 3);
        return 3;
    }
    if (std::signbit(value)) *p++ = '-';
    if (std::isinf(value)) {
        std::memcpy(p, "inf", 3);
        return static_cast<size_t>(p - buf) + 3;
    }
    if (value == 0) {
        *p++ = '0';
        return static_cast<size_t>(p - buf);
    }
    char digits[20];
    int n = 0;
    int e = 0; // value = 0.d1d2...dn x 10^e
    if (short_digits(std::fabs(value), digits, n, e)) return lay_out(buf, p, digits, n, e);
    // Shortest digits come from the scientific form ("d.ddde+XX"); the positional layout is
    // ours, because the fixed form prints the exact binary expansion of large values.
    char sci[32];
    char* sci_end =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific).ptr;
    // Mantissa: one digit, then optionally "." and more digits, which are never trailing zeros.
    digits[0] = sci[0];
    n = 1;
    const char* q = sci + 1;
    if (*q == '.') {
        const char* e_pos = q + 1;
        while (*e_pos != 'e') ++e_pos;
        auto more = static_cast<size_t>(e_pos - q - 1);
        std::memcpy(digits + 1, q + 1, more);
        n += static_cast<int>(more);
        q = e_pos;
    }
    // Exponent: 'e', a sign, two or three digits.
    bool negative_exp = q[1] == '-';
    int exp10 = 0;
    for (const char* d = q + 2; d < sci_end; ++d) exp10 = exp10 * 10 + (*d - '0');
    if (negative_exp) exp10 = -exp10;
    while (n > 1 && digits[n - 1] == '0') --n;
    return lay_out(buf, p, digits, n, exp10 + 1);
}

// Doubles for the comparison, drawn from a 64-bit state: any bit pattern, any mantissa at the
// scale of drawings, decimals of 1 to 17 significant digits at decimal exponents from -330 to
// 310, whole numbers and the borders of the fast paths (10^15, 2^53, 10^-7) with their
// neighbours.
inline std::uint64_t sample_random(std::uint64_t& s) {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline double sample_double(std::uint64_t& s) {
    std::uint64_t r = sample_random(s);
    std::uint64_t q = sample_random(s);
    double v = 0;
    switch (r % 5) {
    case 0:
        std::memcpy(&v, &q, 8);
        return v;
    case 4: {
        // Any mantissa at the magnitudes of drawing coordinates and computed points (2^-12 to
        // 2^54), where most values need 16 or 17 digits.
        std::uint64_t exponent = 1023 - 12 + (r >> 8) % 67;
        std::uint64_t pattern = (q & ((std::uint64_t{1} << 52) - 1)) | (exponent << 52);
        if ((r >> 16) % 8 == 0) pattern &= ~((std::uint64_t{1} << 52) - 1); // powers of two
        if ((r >> 20) & 1) pattern |= std::uint64_t{1} << 63;
        std::memcpy(&v, &pattern, 8);
        return v;
    }
    case 1:
    case 2: {
        // digits x 10^exp, read as text so that the decimal is exact; mostly near the scale of
        // drawings, sometimes anywhere in the range.
        int digit_count = 1 + static_cast<int>((r >> 8) % 17);
        char text[48];
        char* p = text;
        if ((r >> 16) & 1) *p++ = '-';
        for (int k = 0; k < digit_count; ++k, q /= 10) *p++ = static_cast<char>('0' + q % 10);
        *p++ = 'e';
        int exp10 = ((r >> 17) & 3) == 0 ? static_cast<int>((r >> 20) % 641) - 330
                                         : static_cast<int>((r >> 20) % 41) - 25;
        p = std::to_chars(p, text + sizeof text, exp10).ptr;
        std::from_chars(text, p, v);
        return v;
    }
    default: {
        static constexpr double BORDERS[] = {1e15,
                                             9007199254740992.0,
                                             1e-7,
                                             1e16,
                                             1e17,
                                             1e21,
                                             1e22,
                                             1e23,
                                             0.1,
                                             0.01,
                                             0.001,
                                             0.0009765625,
                                             1.0,
                                             5e-324,
                                             2.2250738585072014e-308,
                                             1.7976931348623157e308};
        double b = BORDERS[(r >> 8) % (sizeof BORDERS / sizeof BORDERS[0])];
        int steps = static_cast<int>((r >> 16) % 64);
        bool up = (r >> 24) & 1;
        if ((r >> 25) & 1) {
            v = static_cast<double>(q >> ((r >> 26) % 64)); // whole numbers of every size
        } else {
            v = b;
            for (int k = 0; k < steps; ++k) v = std::nextafter(v, up ? HUGE_VAL : 0.0);
        }
        return (r >> 32) & 1 ? -v : v;
    }
    }
}

} // namespace qm_test
