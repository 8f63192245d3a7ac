#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dxf/error.h"

namespace qm::dxf {

// The value type a group code implies.
enum class ValueType : std::uint8_t {
    String,
    Double,
    Int16,
    Int32,
    Int64,
    Bool,
    Binary,    // raw bytes in binary DXF, hex text in text DXF
    Undefined, // no defined type: kept as a string in text DXF, an error in binary DXF
};

constexpr ValueType value_type_by_ranges(std::int32_t code) {
    if (code >= 0 && code <= 9) return ValueType::String;
    if (code >= 10 && code <= 59) return ValueType::Double;
    if (code >= 60 && code <= 79) return ValueType::Int16;
    if (code >= 90 && code <= 99) return ValueType::Int32;
    if (code >= 100 && code <= 102) return ValueType::String;
    if (code == 105) return ValueType::String;
    if (code >= 110 && code <= 149) return ValueType::Double;
    if (code >= 160 && code <= 169) return ValueType::Int64;
    if (code >= 170 && code <= 179) return ValueType::Int16;
    if (code >= 210 && code <= 239) return ValueType::Double;
    if (code >= 270 && code <= 289) return ValueType::Int16; // 280-289 are two bytes in real files
    if (code >= 290 && code <= 299) return ValueType::Bool;
    if (code >= 300 && code <= 309) return ValueType::String;
    if (code >= 310 && code <= 319) return ValueType::Binary;
    if (code >= 320 && code <= 369) return ValueType::String;
    if (code >= 370 && code <= 389) return ValueType::Int16;
    if (code >= 390 && code <= 399) return ValueType::String;
    if (code >= 400 && code <= 409) return ValueType::Int16;
    if (code >= 410 && code <= 419) return ValueType::String;
    if (code >= 420 && code <= 429) return ValueType::Int32;
    if (code >= 430 && code <= 439) return ValueType::String;
    if (code >= 440 && code <= 449) return ValueType::Int32;
    if (code >= 450 && code <= 459) return ValueType::Int32; // "long": assumed four bytes
    if (code >= 460 && code <= 469) return ValueType::Double;
    if (code >= 470 && code <= 481) return ValueType::String;
    if (code == 999) return ValueType::String;
    if (code >= 1000 && code <= 1003) return ValueType::String;
    if (code == 1004) return ValueType::Binary;
    if (code >= 1005 && code <= 1009) return ValueType::String;
    if (code >= 1010 && code <= 1059) return ValueType::Double;
    if (code >= 1060 && code <= 1070) return ValueType::Int16;
    if (code == 1071) return ValueType::Int32;
    return ValueType::Undefined;
}

inline constexpr std::int32_t VALUE_TYPE_TABLE_SIZE = 1072;
// The ranges above as a table, looked up once per group.
inline constexpr auto VALUE_TYPE_TABLE = [] {
    std::array<ValueType, VALUE_TYPE_TABLE_SIZE> table{};
    for (std::int32_t code = 0; code < VALUE_TYPE_TABLE_SIZE; ++code)
        table[static_cast<size_t>(code)] = value_type_by_ranges(code);
    return table;
}();

constexpr ValueType value_type(std::int32_t code) {
    if (code < 0 || code >= VALUE_TYPE_TABLE_SIZE) return ValueType::Undefined;
    return VALUE_TYPE_TABLE[static_cast<size_t>(code)];
}

// The text without the blanks around it: spaces and tabs on both sides, and CRs at the end,
// which writers leave around codes, numbers and names.
inline std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// One group: code and value, as every tag source yields it. `text` views the source's
// buffer and stays valid while the source lives.
struct Tag {
    std::int32_t code = 0;
    ValueType type = ValueType::String;
    double real = 0;          // Double
    std::int64_t integer = 0; // Int16, Int32, Int64, Bool
    std::string_view text;    // String, Binary, Undefined
    Position position;        // where the group code stands
};

} // namespace qm::dxf
