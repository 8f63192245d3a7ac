/*
 * Turns load failures into message text. An error carries a kind and ready-made detail strings,
 * and describe joins the kind's fixed word with those strings unchanged. Callers therefore prepare
 * the details first, passing input excerpts through quoted and places through position_text.
 */
#include "dxf/error.h"

namespace qm::dxf {

// The views point at string literals, so they stay valid for the whole run.
std::string_view kind_name(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::Io:
        return "IoError";
    case ErrorKind::ImageDecode:
        return "ImageDecodeError";
    case ErrorKind::ParseFloat:
        return "ParseFloatError";
    case ErrorKind::ParseInt:
        return "ParseIntError";
    case ErrorKind::Parse:
        return "ParseError";
    case ErrorKind::UnexpectedGroupCode:
        return "UnexpectedGroupCode";
    case ErrorKind::UnexpectedCodePair:
        return "UnexpectedCodePair";
    case ErrorKind::UnexpectedByte:
        return "UnexpectedByte";
    case ErrorKind::UnexpectedEnd:
        return "UnexpectedEndOfInput";
    case ErrorKind::UnexpectedEnum:
        return "UnexpectedEnumValue";
    case ErrorKind::UnexpectedEmptySet:
        return "UnexpectedEmptySet";
    case ErrorKind::ExpectedTableType:
        return "ExpectedTableType";
    case ErrorKind::WrongValueType:
        return "WrongValueType";
    case ErrorKind::InvalidBinaryFile:
        return "InvalidBinaryFile";
    case ErrorKind::MalformedString:
        return "MalformedString";
    case ErrorKind::WrongItemType:
        return "WrongItemType";
    }
    // Reached only by a value outside the enumerators.
    return "UnknownError";
}

std::string position_text(Position p) {
    return (p.unit == Position::Unit::Line ? "line " : "offset ") + std::to_string(p.value);
}

std::string describe(const Error& error) {
    std::string text(kind_name(error.kind));
    // Without details there are no parentheses; a single empty detail still gives "Kind()".
    if (error.details.empty()) return text;
    text += '(';
    for (size_t i = 0; i < error.details.size(); ++i) {
        if (i > 0) text += ", ";
        text += error.details[i];
    }
    text += ')';
    return text;
}

Error make_error(ErrorKind kind, std::vector<std::string> details) {
    return Error{kind, std::move(details)};
}

std::string quoted(std::string_view text) {
    constexpr size_t LIMIT = 40;
    std::string out = "\"";
    size_t shown = 0;
    // Unsigned, as a negative char would index HEX out of range below.
    for (unsigned char c : text) {
        // Counts input bytes, not output: 40 bytes appear whole, a 41st becomes dots inside the
        // quotes, and 40 control bytes take 160 characters.
        if (shown++ == LIMIT) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Non-ASCII text is escaped byte by byte: 0xE9 gives \xe9, from digits 14 and 9.
            static constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

} // namespace qm::dxf
