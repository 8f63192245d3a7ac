#pragma once

#include <optional>
#include <string_view>

#include "dxf/tag.h"

namespace qm::dxf {

// Tags of a text DXF held in memory (UTF-8 or single-byte text; a UTF-8 byte-order mark is
// skipped). Numbers are checked and parsed as they are read; 999 comments are dropped.
struct TextTagSource {
    const char* cur = nullptr;
    const char* end = nullptr;
    std::uint64_t line = 1; // line number of the next line to read
    std::optional<Error> error;

    explicit TextTagSource(std::string_view text);

    // The next tag; false at the end of input or on an error (then `error` is set).
    bool next(Tag& tag);
    Position position() const { return Position{Position::Unit::Line, line}; }
};

// Number parsing shared by the text forms: spaces and tabs around the text are allowed, as
// is a leading '+'; NaN, infinities and values beyond the range of a double are refused.
std::optional<double> parse_real(std::string_view text);
std::optional<std::int64_t> parse_integer(std::string_view text);

} // namespace qm::dxf
