/*
 * Encodes readable lists of pairs or records into the bytes of binary DXF and DXB. For DXF, each
 * pair goes through `binary_code` and `binary_value`, and the reader's own `value_type` picks the
 * encoding, so both sides share one table of types. For DXB, `items_of` gives a letter for each
 * data item of a record, and `dxb_records` packs the numbers by those letters and the current
 * number mode. Malformed chunks and wrong item counts throw instead of giving a damaged fixture.
 */
#include "dxf_encoder.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "dxf/binary_tags.h"
#include "dxf/dxb.h"
#include "dxf/tag.h"

namespace qm::test {

namespace {

// Takes the low `bytes` bytes, at most 8, least significant first. Negative values arrive in two's
// complement, so -2 in two bytes is FE FF.
std::string little_endian(std::uint64_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

} // namespace

std::string double_bytes(double value) {
    return little_endian(std::bit_cast<std::uint64_t>(value), 8);
}

std::string binary_code(int code, CodeWidth width) {
    auto two = little_endian(static_cast<std::uint16_t>(code), 2);
    if (width == CodeWidth::Two) return two;
    // 255 itself takes the long form because FF is the marker: 70 is the single byte 46, while
    // 1071 becomes FF 2F 04.
    if (code >= 0 && code < 255) return std::string(1, static_cast<char>(code));
    return "\xFF" + two;
}

std::string binary_value(int code, const std::string& text) {
    using qm::dxf::ValueType;
    auto integer = [&](int bytes) {
        return little_endian(static_cast<std::uint64_t>(std::stoll(text)), bytes);
    };
    switch (qm::dxf::value_type(code)) {
    case ValueType::Double:
        return double_bytes(std::stod(text));
    case ValueType::Int16:
        return integer(2);
    case ValueType::Int32:
        return integer(4);
    case ValueType::Int64:
        return integer(8);
    case ValueType::Bool:
        return integer(1);
    case ValueType::Binary: {
        // The length byte holds at most 255, so a chunk has at most 510 hex digits, two for each
        // byte.
        if (text.size() % 2 != 0 || text.size() > 2 * 255)
            throw std::invalid_argument("bad chunk " + text);
        std::string s(1, static_cast<char>(text.size() / 2));
        for (size_t i = 0; i < text.size(); i += 2)
            s += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        return s;
    }
    case ValueType::String:
    case ValueType::Undefined:
        break;
    }
    return text + '\0';
}

// Nothing follows the last pair, so a closing pair must be in the list.
std::string binary_dxf(const Pairs& pairs, CodeWidth width) {
    std::string s(qm::dxf::BINARY_SENTINEL);
    for (const auto& [code, text] : pairs) s += binary_code(code, width) + binary_value(code, text);
    return s;
}

namespace {

// The data items of each record type: n number, a angle, u bulge, w int16, f double.
std::string items_of(int type) {
    switch (type) {
    case dxb::LINE:
    case dxb::TRACE_EXTENSION:
        return "nnnn";
    case dxb::POINT:
    case dxb::VERTEX:
    case dxb::LINE_EXTENSION:
    case dxb::BLOCK_BASE:
    case dxb::WIDTH:
        return "nn";
    case dxb::CIRCLE:
    case dxb::LINE_3D_EXTENSION:
        return "nnn";
    case dxb::ARC:
        return "nnnaa";
    case dxb::TRACE:
    case dxb::SOLID:
        return "nnnnnnnn";
    case dxb::LINE_3D:
        return "nnnnnn";
    case dxb::FACE_3D:
        return "nnnnnnnnnnnn";
    case dxb::POLYLINE:
    case dxb::NUMBER_MODE:
    case dxb::COLOUR:
        return "w";
    case dxb::SCALE:
        return "f";
    case dxb::BULGE:
        return "u";
    // Records without data items, such as END and SEQEND, end up here, as do unknown types; giving
    // them numbers makes `dxb_records` throw.
    default:
        return "";
    }
}

// Rounds halves away from zero and goes through a signed type to keep negatives in two's
// complement: -2.5 becomes -3, or FD FF in two bytes.
std::uint64_t whole(double v) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::llround(v)));
}

} // namespace

std::string dxb_records(const std::vector<DxbItem>& items) {
    std::string s;
    bool float_mode = false;
    for (const DxbItem& item : items) {
        s += static_cast<char>(item.type);
        // A layer record carries a NUL-terminated name instead of numbers, so it skips the item
        // check.
        if (item.type == dxb::LAYER) {
            s += item.name + '\0';
            continue;
        }
        std::string letters = items_of(item.type);
        if (letters.size() != item.numbers.size())
            throw std::invalid_argument("wrong item count for type " + std::to_string(item.type));
        for (size_t i = 0; i < letters.size(); ++i) {
            double v = item.numbers[i];
            switch (letters[i]) {
            case 'n':
                s += float_mode ? double_bytes(v) : little_endian(whole(v), 2);
                break;
            case 'a':
                // Integer mode stores angles in millionths of a degree: 45 becomes 45000000, or 40
                // A5 AE 02.
                s += float_mode ? double_bytes(v) : little_endian(whole(v * 1e6), 4);
                break;
            case 'u':
                // Integer mode stores bulges in units of 1/65536: 0.5 becomes 32768, or 00 80 00
                // 00.
                s += float_mode ? double_bytes(v) : little_endian(whole(v * 65536), 4);
                break;
            case 'w':
                s += little_endian(whole(v), 2);
                break;
            default:
                // Scale factors are doubles in both modes.
                s += double_bytes(v);
                break;
            }
        }
        // Switches only after the mode record is written, so the new mode applies from the next
        // record on. The count check above guarantees that `numbers[0]` exists.
        if (item.type == dxb::NUMBER_MODE) float_mode = item.numbers[0] != 0;
    }
    return s;
}

// The final zero byte is the END record's type.
std::string dxb_file(const std::vector<DxbItem>& items) {
    return std::string(qm::dxf::DXB_SENTINEL) + dxb_records(items) + '\0';
}

} // namespace qm::test
