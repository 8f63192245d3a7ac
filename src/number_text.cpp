#include "number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qm {

namespace {
constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

void put_four(char* out, std::uint32_t x) {
    std::memcpy(out, &DIGIT_PAIRS[2 * (x / 100)], 2);
    std::memcpy(out + 2, &DIGIT_PAIRS[2 * (x % 100)], 2);
}

// The significant digits of c >= 1 into `digits` (room for 20), without trailing zeros;
// returns how many digits c has. Twenty places in four-digit pieces, with no division by a
// variable; the zeros at either end are found eight places at a time. Cheaper than the
// general integer conversion and a loop over the digits.
int significant_digits(std::uint64_t c, char* digits, int& n) {
    char text[40] = {};
    std::uint64_t top = c / 100000000;
    auto low = static_cast<std::uint32_t>(c % 100000000);
    auto middle = static_cast<std::uint32_t>(top % 100000000);
    auto high = static_cast<std::uint32_t>(top / 100000000);
    put_four(text, high);
    put_four(text + 4, middle / 10000);
    put_four(text + 8, middle % 10000);
    put_four(text + 12, low / 10000);
    put_four(text + 16, low % 10000);
    int first = 0;
    int last = 20;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ZEROS = 0x3030303030303030;
        std::uint64_t w0 = 0, w1 = 0;
        std::uint32_t w2 = 0;
        std::memcpy(&w0, text, 8);
        std::memcpy(&w1, text + 8, 8);
        std::memcpy(&w2, text + 16, 4);
        // A byte that is not '0' leaves a bit set; the lowest set bit marks the first one.
        std::uint64_t x0 = w0 ^ ZEROS, x1 = w1 ^ ZEROS;
        std::uint32_t x2 = w2 ^ 0x30303030u;
        if (x0 != 0)
            first = std::countr_zero(x0) / 8;
        else if (x1 != 0)
            first = 8 + std::countr_zero(x1) / 8;
        else
            first = 16 + std::countr_zero(x2) / 8;
        if (x2 != 0)
            last = 16 + (31 - std::countl_zero(x2)) / 8 + 1;
        else if (x1 != 0)
            last = 8 + (63 - std::countl_zero(x1)) / 8 + 1;
        else
            last = (63 - std::countl_zero(x0)) / 8 + 1;
    } else {
        while (text[first] == '0') ++first;
        while (text[last - 1] == '0') --last;
    }
    n = last - first;
    std::memcpy(digits, text + first, 20);
    return 20 - first;
}

// Shortest digits of a positive finite value that 15 significant digits can hold: most of a
// drawing's coordinates. The value is scaled by an exact power of ten to below 10^15 and
// rounded to an integer m. If m / 10^k reads back as the value (that division is exactly how
// the decimal text m x 10^-k is read), the decimal is a round trip; below 10^15 at most one
// integer lies that close, so any shorter round-trip text is m with trailing zeros removed.
// Otherwise the value needs 16 or 17 digits and the general conversion gives them.
bool short_digits(double v, char* digits, int& n, int& e) {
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
    e = significant_digits(m, digits, n) - k;
    return true;
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 22> WIDE_POW10 = [] {
    std::array<Wide, 22> t{};
    t[0] = 1;
    for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
}();

// Shortest digits of a normal value in [2^-10, 2^53) that needs 16 or 17 of them (most spline
// samples and computed coordinates), by exact integer arithmetic. With v = m x 2^q, the
// decimals that read back as v are those strictly between the halfway points to its
// neighbours, or on them when m is even. Scaled by 10^k to at least 17 digits, those bounds
// are exact rationals; the shortest text drops the most trailing digits that still leave a
// multiple in range, and of those multiples takes the one nearest v, ties to even: the same
// digits the general conversion chooses.
bool long_digits(double v, char* digits, int& n, int& e) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    auto biased = static_cast<int>(bits >> 52);
    if (biased < 1023 - 10 || biased >= 1023 + 53) return false;
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    std::uint64_t m = fraction | (std::uint64_t{1} << 52);
    int shift = 2 - (biased - 1075); // the bounds in units of 2^(q-2): 2 to 64
    bool inclusive = (m & 1) == 0;
    // Below a power of two the gap to the lower neighbour is half the upper one.
    std::uint64_t low = fraction == 0 ? 4 * m - 1 : 4 * m - 2;
    std::uint64_t high = 4 * m + 2;

    // k brings v to [10^16, 10^18): 10^k x v has at least 17 digits and fits 64 bits.
    int d = 0; // digits before the point, or minus the zeros after it
    if (v >= 1) {
        d = 1;
        while (d < 16 && v >= POW10[d]) ++d;
    } else {
        d = v >= 0.1 ? 0 : v >= 0.01 ? -1 : v >= 0.001 ? -2 : -3;
    }
    int k = 17 - d;
    Wide scale = WIDE_POW10[static_cast<size_t>(k)];
    Wide mask = (Wide{1} << shift) - 1;
    Wide low_scaled = Wide{low} * scale;
    Wide high_scaled = Wide{high} * scale;
    Wide value_scaled = Wide{4 * m} * scale;
    auto low_floor = static_cast<std::uint64_t>(low_scaled >> shift);
    auto high_floor = static_cast<std::uint64_t>(high_scaled >> shift);
    bool low_exact = (low_scaled & mask) == 0;
    bool high_exact = (high_scaled & mask) == 0;
    std::uint64_t a = low_exact && inclusive ? low_floor : low_floor + 1;
    std::uint64_t b = high_exact && !inclusive ? high_floor - 1 : high_floor;
    if (a > b) return false;

    int dropped = 0;
    std::uint64_t unit = 1;
    for (;;) {
        std::uint64_t a10 = (a + 9) / 10, b10 = b / 10;
        if (b10 < a10) break;
        a = a10;
        b = b10;
        unit *= 10;
        ++dropped;
    }
    auto value_floor = static_cast<std::uint64_t>(value_scaled >> shift);
    std::uint64_t c = value_floor / unit;
    Wide rest = (Wide{value_floor % unit} << shift) | (value_scaled & mask);
    Wide half = Wide{unit} << (shift - 1);
    if (rest > half || (rest == half && (c & 1) != 0)) ++c;
    if (c < a) c = a;
    if (c > b) c = b;

    e = significant_digits(c, digits, n) + dropped - k;
    return true;
}
#else
// Without 128-bit integers (32-bit targets) these values take the general conversion.
bool long_digits(double, char*, int&, int&) {
    return false;
}
#endif

// Writes 0.d1...dn x 10^e positionally at `p` and returns the length from `buf`.
size_t lay_out(char* buf, char* p, const char* digits, int n, int e) {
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
} // namespace

size_t format_number_to(char* buf, double value) {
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
    double magnitude = std::fabs(value);
    if (short_digits(magnitude, digits, n, e) || long_digits(magnitude, digits, n, e))
        return lay_out(buf, p, digits, n, e);
    // The general conversion gives the shortest round-trip digits, in fixed or scientific form,
    // whichever is shorter. Below 2^53 the fixed form is already our text; above, it would spell
    // out the exact binary value of an integer, so those take the scientific form and our
    // layout, as do values it writes with an exponent.
    char* end = std::to_chars(p, p + 32, magnitude).ptr;
    const char* e_pos = static_cast<const char*>(std::memchr(p, 'e', static_cast<size_t>(end - p)));
    if (e_pos == nullptr) {
        if (magnitude < 9007199254740992.0) return static_cast<size_t>(end - buf);
        end = std::to_chars(p, p + 32, magnitude, std::chars_format::scientific).ptr;
        e_pos = static_cast<const char*>(std::memchr(p, 'e', static_cast<size_t>(end - p)));
    }
    // "d[.ddd]e±XX": the mantissa's digits after the point are never trailing zeros.
    digits[0] = p[0];
    n = 1;
    if (p[1] == '.') {
        auto more = static_cast<size_t>(e_pos - p - 2);
        std::memcpy(digits + 1, p + 2, more);
        n += static_cast<int>(more);
    }
    bool negative_exp = e_pos[1] == '-';
    int exp10 = 0;
    for (const char* d = e_pos + 2; d < end; ++d) exp10 = exp10 * 10 + (*d - '0');
    if (negative_exp) exp10 = -exp10;
    while (n > 1 && digits[n - 1] == '0') --n;
    return lay_out(buf, p, digits, n, exp10 + 1);
}

std::string format_number(double value) {
    char buf[MAX_NUMBER_TEXT];
    return std::string(buf, format_number_to(buf, value));
}

} // namespace qm
