#include "xml_tree.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fatal_stop.h"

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

std::string format_integer(std::int32_t value) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void append_escaped(std::string& out, std::string_view text) {
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* rep = nullptr;
        switch (text[i]) {
        case '&':
            rep = "&amp;";
            break;
        case '"':
            rep = "&quot;";
            break;
        case '\'':
            rep = "&apos;";
            break;
        case '<':
            rep = "&lt;";
            break;
        case '>':
            rep = "&gt;";
            break;
        default:
            continue;
        }
        out.append(text.data() + run, i - run);
        out.append(rep);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string escape_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

XmlNode XmlNode::create(std::string_view name) {
    XmlNode node;
    node.name_ = name;
    return node;
}

namespace {
// Below this many attributes a linear search is cheaper than a hash table.
constexpr size_t INDEX_THRESHOLD = 16;
constexpr size_t FIRST_ATTRIBUTE_ROOM = 240;
constexpr size_t FIRST_ATTRIBUTE_COUNT = 12;

// Up to eight bytes as one number, by two loads that may overlap: together they cover every
// byte, so for a given length distinct texts give distinct numbers.
inline std::uint64_t load_short(const char* p, size_t n) {
    if (n >= 4) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        return lo | static_cast<std::uint64_t>(hi) << 32;
    }
    if (n == 0) return 0;
    return static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
}

// Eight bytes at a time: point names ("x123", "y123") fit in one step.
inline std::uint32_t hash_name(std::string_view name) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    const char* p = name.data();
    size_t left = name.size();
    for (; left > 8; p += 8, left -= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    h = (h ^ load_short(p, left)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

// Copies a short piece inline, where a call would cost more than the copy; the loads stay
// inside the piece.
inline char* put(char* out, std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    if (n > 16 && n <= 32) {
        // Number text runs to 24 bytes.
        std::uint64_t a, b, c, d;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        std::memcpy(&c, p + n - 16, 8);
        std::memcpy(&d, p + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + 8, &b, 8);
        std::memcpy(out + n - 16, &c, 8);
        std::memcpy(out + n - 8, &d, 8);
    } else if (n >= 8 && n <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + n - 4, &b, 4);
    } else if (n > 0 && n < 4) {
        out[0] = p[0];
        out[n / 2] = p[n / 2];
        out[n - 1] = p[n - 1];
    } else if (n > 32) {
        std::memcpy(out, p, n);
    }
    return out + n;
}
} // namespace

namespace {
// The offset of each attribute's leading space in an attribute text. Values are stored
// escaped, so a double quote only ever opens or closes one.
std::vector<std::uint32_t> scan_offsets(std::string_view attrs) {
    std::vector<std::uint32_t> offsets;
    for (size_t at = 0; at < attrs.size();) {
        offsets.push_back(static_cast<std::uint32_t>(at));
        size_t open = attrs.find("=\"", at + 1);
        if (open == std::string_view::npos) break;
        size_t close = attrs.find('"', open + 2);
        if (close == std::string_view::npos) break;
        at = close + 1;
    }
    return offsets;
}

// True for the five characters escape_markup replaces.
constexpr auto MARKUP = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'&', '"', '\'', '<', '>'}) table[c] = true;
    return table;
}();

bool needs_escaping(std::string_view text) {
    for (char c : text)
        if (MARKUP[static_cast<unsigned char>(c)]) return true;
    return false;
}
} // namespace

size_t XmlNode::attribute_count() const {
    if (starts_.empty() && !attrs_.empty()) return scan_offsets(attrs_).size();
    return starts_.size();
}

std::string_view XmlNode::attribute_name(size_t i) const {
    std::vector<std::uint32_t> scanned;
    const std::vector<std::uint32_t>& starts =
        starts_.empty() && !attrs_.empty() ? (scanned = scan_offsets(attrs_)) : starts_;
    std::string_view rest = std::string_view(attrs_).substr(starts[i] + 1);
    return rest.substr(0, rest.find("=\""));
}

std::string_view XmlNode::attribute_value(size_t i) const {
    std::vector<std::uint32_t> scanned;
    const std::vector<std::uint32_t>& starts =
        starts_.empty() && !attrs_.empty() ? (scanned = scan_offsets(attrs_)) : starts_;
    size_t begin = starts[i] + 1 + attribute_name(i).size() + 2;
    size_t end = i + 1 < starts.size() ? starts[i + 1] : attrs_.size();
    return std::string_view(attrs_).substr(begin, end - 1 - begin);
}

// Whether the attribute that starts at this offset has this name: the name, then `="`.
bool XmlNode::name_at(size_t start, std::string_view name) const {
    size_t at = start + 1;
    if (attrs_.size() < at + name.size() + 2) return false;
    const char* stored = attrs_.data() + at;
    // Names are short: a plain loop beats a call.
    for (size_t i = 0; i < name.size(); ++i)
        if (stored[i] != name[i]) return false;
    return stored[name.size()] == '=' && stored[name.size() + 1] == '"';
}

std::optional<size_t> XmlNode::find(std::string_view name) const {
    if (starts_.empty() && !attrs_.empty()) {
        // A finished node keeps only its attribute text.
        std::vector<std::uint32_t> scanned = scan_offsets(attrs_);
        for (size_t i = 0; i < scanned.size(); ++i)
            if (name_at(scanned[i], name)) return i;
        return std::nullopt;
    }
    return find(name, hash_name(name));
}

std::optional<size_t> XmlNode::find(std::string_view name, std::uint32_t hash) const {
    // The stored hashes sort out almost every other name before any text is compared.
    if (index_.empty()) {
        for (size_t i = 0; i < hashes_.size(); ++i)
            if (hashes_[i] == hash && name_at(starts_[i], name)) return i;
        return std::nullopt;
    }
    size_t mask = index_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        std::uint32_t entry = index_[slot];
        if (entry == 0) return std::nullopt;
        if (hashes_[entry - 1] == hash && name_at(starts_[entry - 1], name)) return entry - 1;
    }
}

void XmlNode::rebuild_index() {
    size_t size = 64;
    while (size < hashes_.size() * 2) size *= 2;
    index_.assign(size, 0);
    size_t mask = size - 1;
    for (size_t i = 0; i < hashes_.size(); ++i) {
        size_t slot = hashes_[i] & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void XmlNode::restore_offsets() {
    starts_ = scan_offsets(attrs_);
    hashes_.clear();
    hashes_.reserve(starts_.size());
    for (std::uint32_t start : starts_) {
        // The name runs from after the space to the first `="`.
        const char* name = attrs_.data() + start + 1;
        const char* end = name;
        while (!(end[0] == '=' && end[1] == '"')) ++end;
        hashes_.push_back(hash_name(std::string_view(name, static_cast<size_t>(end - name))));
    }
}

std::optional<std::string_view> XmlNode::attribute(std::string_view name) const {
    if (auto i = find(name)) return attribute_value(*i);
    return std::nullopt;
}

void XmlNode::store(std::string_view name, std::string_view escaped_value) {
    if (starts_.empty() && !attrs_.empty()) restore_offsets();
    if (starts_.size() >= INDEX_THRESHOLD && index_.empty()) rebuild_index();
    std::uint32_t hash = hash_name(name);
    if (auto i = find(name, hash)) {
        // Replace in place: the attribute keeps its position, later offsets shift.
        size_t begin = starts_[*i];
        size_t end = *i + 1 < starts_.size() ? starts_[*i + 1] : attrs_.size();
        std::string piece;
        piece.reserve(name.size() + escaped_value.size() + 4);
        piece.append(" ").append(name).append("=\"").append(escaped_value).append("\"");
        attrs_.replace(begin, end - begin, piece);
        auto delta =
            static_cast<std::int64_t>(piece.size()) - static_cast<std::int64_t>(end - begin);
        for (size_t k = *i + 1; k < starts_.size(); ++k)
            starts_[k] = static_cast<std::uint32_t>(starts_[k] + delta);
        return;
    }
    append_piece(name, hash, escaped_value);
    if (!index_.empty()) {
        if (starts_.size() * 2 > index_.size()) {
            rebuild_index();
        } else {
            size_t mask = index_.size() - 1;
            size_t slot = hash & mask;
            while (index_[slot] != 0) slot = (slot + 1) & mask;
            index_[slot] = static_cast<std::uint32_t>(starts_.size());
        }
    }
}

void XmlNode::add_new_attribute(std::string_view name, double value) {
    // Written this way round, a NaN fails the test as well.
    if (!(std::fabs(value) <= MAX_NUMBER_MAGNITUDE)) out_of_range_ = true;
    if (starts_.empty() && !attrs_.empty()) restore_offsets();
    // A table built before would miss this name; the next look-up that needs one rebuilds it.
    if (!index_.empty()) index_.clear();
    std::uint32_t hash = hash_name(name);
    if (name.size() > 64) {
        char buf[MAX_NUMBER_TEXT];
        append_piece(name, hash, std::string_view(buf, format_number_to(buf, value)));
        return;
    }
    // The number is written straight into the piece: one copy fewer than append_piece.
    if (attrs_.empty() && attrs_.capacity() < FIRST_ATTRIBUTE_ROOM)
        attrs_.reserve(FIRST_ATTRIBUTE_ROOM);
    starts_.push_back(static_cast<std::uint32_t>(attrs_.size()));
    hashes_.push_back(hash);
    char piece[64 + MAX_NUMBER_TEXT + 4];
    char* p = piece;
    *p++ = ' ';
    p = put(p, name);
    *p++ = '=';
    *p++ = '"';
    p += format_number_to(p, value);
    *p++ = '"';
    attrs_.append(piece, static_cast<size_t>(p - piece));
}

void XmlNode::append_piece(std::string_view name, std::uint32_t hash,
                           std::string_view escaped_value) {
    // Most elements' attributes take 180 to 240 bytes: one allocation instead of several.
    // Likewise their offsets and hashes, of which a node being built keeps up to a dozen.
    if (attrs_.empty()) {
        if (attrs_.capacity() < FIRST_ATTRIBUTE_ROOM) attrs_.reserve(FIRST_ATTRIBUTE_ROOM);
        if (starts_.capacity() < FIRST_ATTRIBUTE_COUNT) {
            starts_.reserve(FIRST_ATTRIBUTE_COUNT);
            hashes_.reserve(FIRST_ATTRIBUTE_COUNT);
        }
    }
    starts_.push_back(static_cast<std::uint32_t>(attrs_.size()));
    hashes_.push_back(hash);
    // One append per attribute: ` name="value"`.
    char piece[256];
    size_t length = name.size() + escaped_value.size() + 4;
    if (length <= sizeof piece) {
        char* p = piece;
        *p++ = ' ';
        p = put(p, name);
        *p++ = '=';
        *p++ = '"';
        p = put(p, escaped_value);
        *p++ = '"';
        attrs_.append(piece, length);
    } else {
        attrs_.push_back(' ');
        attrs_.append(name);
        attrs_.append("=\"");
        attrs_.append(escaped_value);
        attrs_.push_back('"');
    }
}

void XmlNode::set_attribute(std::string_view name, std::string_view value) {
    if (!needs_escaping(value)) return store(name, value);
    std::string escaped;
    append_escaped(escaped, value);
    store(name, escaped);
}

void XmlNode::set_attribute(std::string_view name, double value) {
    // Written this way round, a NaN fails the test as well.
    if (!(std::fabs(value) <= MAX_NUMBER_MAGNITUDE)) out_of_range_ = true;
    char buf[MAX_NUMBER_TEXT];
    // Number text holds none of the five escaped characters.
    store(name, std::string_view(buf, format_number_to(buf, value)));
}

void XmlNode::set_attribute(std::string_view name, std::int32_t value) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    store(name, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

void XmlNode::reserve_attributes(size_t count, size_t bytes) {
    starts_.reserve(count);
    hashes_.reserve(count);
    attrs_.reserve(bytes);
}

void XmlNode::append_child(XmlNode&& child) {
    if (content_ == XmlContent::Text)
        fatal_stop("Attempted adding child element to element with text.");
    // A finished child is only written from now on: keep its attribute text alone, without
    // the offsets, the look-up table or spare capacity.
    // Swapping with empty vectors frees their storage; assigning {} would keep it.
    std::vector<std::uint32_t>().swap(child.index_);
    std::vector<std::uint32_t>().swap(child.starts_);
    std::vector<std::uint32_t>().swap(child.hashes_);
    // Spare room beyond a quarter is given back; below that, the copy would cost more.
    if (child.attrs_.capacity() - child.attrs_.size() > child.attrs_.size() / 4)
        child.attrs_.shrink_to_fit();
    content_ = XmlContent::Children;
    children_.push_back(std::move(child));
}

void XmlNode::set_text(std::string_view text) {
    if (content_ != XmlContent::Empty) fatal_stop("Attempted adding text to non-empty element.");
    content_ = XmlContent::Text;
    text_.clear();
    append_escaped(text_, text);
}

namespace {
bool write_node(const XmlNode& node, OutputStream& out, size_t depth) {
    static const std::string TABS(64, '\t');
    auto indent = [&] {
        for (size_t left = depth; left > 0;) {
            size_t n = left < TABS.size() ? left : TABS.size();
            stream_write(out, std::string_view(TABS).substr(0, n));
            left -= n;
        }
    };
    if (node.content_ == XmlContent::Empty && depth <= TABS.size() && !out.failed) {
        // Most nodes are one line: copied at once when the buffer has room for it.
        size_t need = depth + 1 + node.name_.size() + node.attrs_.size() + 4;
        if (need <= out.capacity - out.used) {
            char* p = out.buffer.get() + out.used;
            std::memset(p, '\t', depth);
            p += depth;
            *p++ = '<';
            std::memcpy(p, node.name_.data(), node.name_.size());
            p += node.name_.size();
            std::memcpy(p, node.attrs_.data(), node.attrs_.size());
            p += node.attrs_.size();
            std::memcpy(p, " />\n", 4);
            out.used += need;
            return true;
        }
    }
    indent();
    stream_put(out, '<');
    stream_write(out, node.name_);
    stream_write(out, node.attrs_);
    switch (node.content_) {
    case XmlContent::Empty:
        stream_write(out, " />\n");
        break;
    case XmlContent::Text:
        stream_put(out, '>');
        stream_write(out, node.text_);
        stream_write(out, "</");
        stream_write(out, node.name_);
        stream_write(out, ">\n");
        break;
    case XmlContent::Children:
        stream_write(out, ">\n");
        for (const XmlNode& child : node.children_)
            if (!write_node(child, out, depth + 1)) return false;
        indent();
        stream_write(out, "</");
        stream_write(out, node.name_);
        stream_write(out, ">\n");
        break;
    }
    return !out.failed;
}
} // namespace

WriteFailure write_document(const XmlNode& root, OutputStream& out) {
    stream_write(out, "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n");
    write_node(root, out, 0);
    stream_flush(out);
    if (out.failed) return out.error;
    return std::nullopt;
}

} // namespace qm
