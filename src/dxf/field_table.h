#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm::dxf {

struct Point2 {
    double x = 0;
    double y = 0;
};

// How a group's value lands in a field.
enum class FieldKind : std::uint8_t {
    Real,   // double
    Int32,  // the integer, cut to 32 bits
    Int16,  // the integer, cut to 16 bits
    Int8,   // the integer, cut to 8 bits (alignments and small flags)
    Text,   // a string decoded into the drawing's arena
    Name,   // a string decoded once per distinct value and shared (layer, linetype, block names)
    NameId, // the same, kept as its index in DxfDrawing::names
    Corner, // X or Y of one of four corners
    List,   // a repeated group gathered by the assembler (vertices, knots, ...)
};

// One row of a record's table: a group code and the field it sets. A group the table does not
// name is passed over; the record's own defaults stand for groups an entity omits.
template <class T> struct FieldRow {
    std::int16_t code = 0;
    FieldKind kind = FieldKind::List;
    std::uint8_t corner = 0; // Corner: which one
    bool y = false;          // Corner: its Y
    union {
        double T::*real;
        std::int32_t T::*int32;
        std::int16_t T::*int16;
        std::int8_t T::*int8;
        std::string_view T::*text;
        std::uint32_t T::*name_id;
        Point2 (T::*corners)[4];
        std::nullptr_t none;
    };

    constexpr FieldRow(std::int16_t c, double T::*m) : code(c), kind(FieldKind::Real), real(m) {}
    constexpr FieldRow(std::int16_t c, std::int32_t T::*m)
        : code(c), kind(FieldKind::Int32), int32(m) {}
    constexpr FieldRow(std::int16_t c, std::int16_t T::*m)
        : code(c), kind(FieldKind::Int16), int16(m) {}
    constexpr FieldRow(std::int16_t c, std::int8_t T::*m)
        : code(c), kind(FieldKind::Int8), int8(m) {}
    constexpr FieldRow(std::int16_t c, std::string_view T::*m, FieldKind k = FieldKind::Text)
        : code(c), kind(k), text(m) {}
    constexpr FieldRow(std::int16_t c, std::uint32_t T::*m)
        : code(c), kind(FieldKind::NameId), name_id(m) {}
    constexpr FieldRow(std::int16_t c, Point2 (T::*m)[4], std::uint8_t which, bool of_y)
        : code(c), kind(FieldKind::Corner), corner(which), y(of_y), corners(m) {}
    // A list-valued group, gathered outside the record.
    explicit constexpr FieldRow(std::int16_t c) : code(c), kind(FieldKind::List), none(nullptr) {}
};

// Codes below this are looked up in a record's slot array; the type groups all lie below it.
inline constexpr std::int32_t FIELD_SLOTS = 100;
// The common groups reach up to 420 (true colour).
inline constexpr std::int32_t COMMON_SLOTS = 421;

// A record's rows with an array from group code to row, built at compile time, so that a
// group costs one indexed load.
template <class T, size_t N, std::int32_t SLOTS = FIELD_SLOTS> struct FieldTable {
    std::array<FieldRow<T>, N> rows;
    std::array<std::uint8_t, SLOTS> slot{}; // row index + 1, 0 when the code sets nothing

    constexpr const FieldRow<T>* find(std::int32_t code) const {
        if (code < 0 || code >= SLOTS) return nullptr;
        std::uint8_t s = slot[static_cast<size_t>(code)];
        return s == 0 ? nullptr : &rows[s - 1];
    }
};

template <std::int32_t SLOTS = FIELD_SLOTS, class T, size_t N>
constexpr FieldTable<T, N, SLOTS> field_table(const std::array<FieldRow<T>, N>& rows) {
    static_assert(N < 255);
    FieldTable<T, N, SLOTS> table{rows, {}};
    for (size_t i = 0; i < N; ++i)
        table.slot[static_cast<size_t>(rows[i].code)] = static_cast<std::uint8_t>(i + 1);
    return table;
}

} // namespace qm::dxf
