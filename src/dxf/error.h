#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::dxf {

// The kinds of load failure, in a fixed order; each renders as one word.
enum class ErrorKind : std::uint8_t {
    Io,
    ImageDecode,
    ParseFloat,
    ParseInt,
    Parse,
    UnexpectedGroupCode,
    UnexpectedCodePair,
    UnexpectedByte,
    UnexpectedEnd,
    UnexpectedEnum,
    UnexpectedEmptySet,
    ExpectedTableType,
    WrongValueType,
    InvalidBinaryFile,
    MalformedString,
    WrongItemType,
};

std::string_view kind_name(ErrorKind kind);

// Where in the input: a 1-based line number (text) or a byte offset (binary forms).
struct Position {
    enum class Unit : std::uint8_t { Line, Offset } unit = Unit::Line;
    std::uint64_t value = 0;
};
std::string position_text(Position p); // "line 12" or "offset 345"

struct Error {
    ErrorKind kind;
    std::vector<std::string> details;
};

// "Kind" or "Kind(detail, detail)": one line, without the "Error: " prefix.
std::string describe(const Error& error);

Error make_error(ErrorKind kind, std::vector<std::string> details = {});

// Quotes a piece of input for a message, cut short and with control bytes shown as escapes.
std::string quoted(std::string_view text);

} // namespace qm::dxf
