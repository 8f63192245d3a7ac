#include "dxf/binary_tags.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace qm::dxf {

namespace {

std::uint64_t little_endian(const char* p, size_t n) {
    std::uint64_t v = 0;
    for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The value of `tag`, whose code and type are set, from `data` at `pos`; false with `error`
// set when it is cut off or not finite.
bool read_value(std::string_view data, size_t& pos, Tag& tag, std::optional<Error>& error) {
    auto fail = [&](ErrorKind kind, std::vector<std::string> details = {}) {
        error = make_error(kind, std::move(details));
        return false;
    };
    auto left = [&] { return data.size() - pos; };
    const char* value = data.data() + pos;
    auto fixed = [&](size_t size) {
        if (left() < size) return false;
        tag.integer = static_cast<std::int64_t>(little_endian(value, size));
        pos += size;
        return true;
    };
    switch (tag.type) {
    case ValueType::String: {
        if (left() == 0) return fail(ErrorKind::UnexpectedEnd);
        const void* nul = std::memchr(value, 0, left());
        if (nul == nullptr) return fail(ErrorKind::MalformedString);
        size_t length = static_cast<size_t>(static_cast<const char*>(nul) - value);
        tag.text = std::string_view(value, length);
        pos += length + 1;
        return true;
    }
    case ValueType::Double: {
        if (left() < 8) return fail(ErrorKind::UnexpectedEnd);
        double real = std::bit_cast<double>(little_endian(value, 8));
        if (!std::isfinite(real))
            return fail(ErrorKind::ParseFloat,
                        {"invalid number " + std::string(non_finite_name(real)),
                         position_text({Position::Unit::Offset, pos})});
        tag.real = real;
        pos += 8;
        return true;
    }
    case ValueType::Int16:
        // 280-289 too: two bytes, as real files hold them; one byte derails the parse.
        if (!fixed(2)) return fail(ErrorKind::UnexpectedEnd);
        tag.integer = static_cast<std::int16_t>(tag.integer);
        return true;
    case ValueType::Int32:
        // 450-459 ("long") are taken as four bytes like the other 32-bit ranges.
        if (!fixed(4)) return fail(ErrorKind::UnexpectedEnd);
        tag.integer = static_cast<std::int32_t>(tag.integer);
        return true;
    case ValueType::Int64:
        // Eight bytes, by the width of the type; no written file is known to hold one.
        if (!fixed(8)) return fail(ErrorKind::UnexpectedEnd);
        return true;
    case ValueType::Bool:
        if (!fixed(1)) return fail(ErrorKind::UnexpectedEnd);
        return true;
    case ValueType::Binary: {
        // One length byte, then the raw bytes (no hex digits as in text).
        if (left() < 1) return fail(ErrorKind::UnexpectedEnd);
        size_t length = static_cast<unsigned char>(value[0]);
        if (left() - 1 < length) return fail(ErrorKind::UnexpectedEnd);
        tag.text = std::string_view(value + 1, length);
        pos += 1 + length;
        return true;
    }
    case ValueType::Undefined:
        return true;
    }
    return true;
}

} // namespace

std::string_view non_finite_name(double value) {
    if (std::isnan(value)) return "nan";
    return value > 0 ? "inf" : "-inf";
}

BinaryTagSource::BinaryTagSource(std::string_view bytes)
    : data(bytes), pos(BINARY_SENTINEL.size()) {
    if (data.size() <= pos) return; // nothing after the sentinel: an empty input
    // The first group of every binary DXF is 0/SECTION: 00 00 'S' with two-byte codes,
    // 00 'S' with one-byte codes. The release in the header is not trusted for this.
    if (data[pos] != 0) {
        error = make_error(ErrorKind::InvalidBinaryFile);
        return;
    }
    wide_codes = data.size() > pos + 1 && data[pos + 1] == 0;
}

bool BinaryTagSource::next(Tag& tag) {
    if (error) return false;
    for (;;) {
        if (pos >= data.size()) return false;
        size_t at = pos;
        std::int32_t code = 0;
        bool escaped = !wide_codes && static_cast<unsigned char>(data[pos]) == 0xFF;
        if (wide_codes || escaped) {
            // One-byte files escape the codes above 254 with FF and a two-byte code.
            size_t skip = escaped ? 1 : 0;
            if (data.size() - pos < skip + 2) {
                error = make_error(ErrorKind::UnexpectedEnd);
                return false;
            }
            code = static_cast<std::int16_t>(little_endian(data.data() + pos + skip, 2));
            pos += skip + 2;
        } else {
            code = static_cast<unsigned char>(data[pos]);
            pos += 1;
        }

        ValueType type = value_type(code);
        // A code without a defined type has no known size, so nothing after it can be read.
        if (type == ValueType::Undefined) {
            error = make_error(ErrorKind::UnexpectedGroupCode,
                               {std::to_string(code), position_text({Position::Unit::Offset, at})});
            return false;
        }
        tag.code = code;
        tag.type = type;
        tag.position = Position{Position::Unit::Offset, at};
        if (!read_value(data, pos, tag, error)) return false;
        if (code == 999) continue; // comments are not written in binary; drop any like text
        return true;
    }
}

} // namespace qm::dxf
