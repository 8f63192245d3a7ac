#include "entity_writer/text_codes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "entity_writer/text_metrics.h"

namespace qm {

namespace {

constexpr std::string_view DEGREE = "\u00B0";
constexpr std::string_view PLUS_MINUS = "\u00B1";
constexpr std::string_view DIAMETER = "\u2300";
constexpr std::string_view NO_BREAK_SPACE = "\u00A0";

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The symbol of %%d, %%p or %%c, by the letter after the two percent signs.
std::string_view symbol_code(char letter) {
    switch (lower(letter)) {
    case 'd':
        return DEGREE;
    case 'p':
        return PLUS_MINUS;
    case 'c':
        return DIAMETER;
    default:
        return {};
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Control characters have no place in a primitive's text; tabs and line breaks are codes.
bool is_control(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// Text at a height joins the line's last run when that has the same height.
void append_piece(MtextLine& line, std::string_view text, double height) {
    if (text.empty()) return;
    if (line.runs.empty() || line.runs.back().height != height)
        line.runs.push_back(MtextRun{std::string(text), height});
    else
        line.runs.back().text += text;
}

struct MtextParser {
    std::string_view text;
    size_t i = 0;
    double height = 0;
    std::vector<double> group_heights;
    std::vector<MtextLine> lines;
    MtextLine line;

    void emit(std::string_view piece) { append_piece(line, piece, height); }

    void end_line() {
        if (line.runs.empty()) line.runs.push_back(MtextRun{"", height});
        lines.push_back(std::move(line));
        line = MtextLine{};
    }

    void skip_through_semicolon() {
        const size_t end = text.find(';', i);
        i = end == std::string_view::npos ? text.size() : end + 1;
    }

    // A number, a relative "x" after it (where the code has one) and a closing ";", each
    // optional. The value, or NaN when there are no digits.
    double read_number(bool& relative) {
        const size_t start = i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        while (i < text.size() && (is_digit(text[i]) || text[i] == '.')) ++i;
        // An exponent only where digits follow it, so "\\H2e" keeps its "e".
        if (i > start && i < text.size() && lower(text[i]) == 'e') {
            size_t k = i + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            if (k < text.size() && is_digit(text[k])) {
                i = k;
                while (i < text.size() && is_digit(text[i])) ++i;
            }
        }
        double value = std::nan("");
        const char* first = text.data() + start;
        if (first != text.data() + i && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, text.data() + i, value);
        if (error != std::errc{} || end != text.data() + i) value = std::nan("");
        relative = relative && i < text.size() && lower(text[i]) == 'x';
        if (relative) ++i;
        if (i < text.size() && text[i] == ';') ++i;
        return value;
    }

    void change_height() {
        bool relative = true;
        const double value = read_number(relative);
        const double next = relative ? height * value : value;
        if (std::isfinite(next) && next > 0) height = next;
    }

    // \S: numerator, divider and denominator up to the ";", escapes taken literally; the space
    // that keeps a "^" divider from reading as a caret code is not part of the denominator.
    void stack() {
        std::string out;
        bool divided = false;
        while (i < text.size() && text[i] != ';') {
            const char c = text[i++];
            if (c == '\\') {
                if (i < text.size() && !is_control(text[i])) out += text[i];
                if (i < text.size()) ++i;
                continue;
            }
            if (!divided && (c == '/' || c == '#' || c == '^')) {
                divided = true;
                out += c;
                if (c == '^' && i < text.size() && text[i] == ' ') ++i;
                continue;
            }
            if (!is_control(c)) out += c;
        }
        if (i < text.size()) ++i;
        emit(out);
    }

    void backslash_code() {
        if (i >= text.size()) return;
        const char code = text[i++];
        bool relative = code == 'W';
        switch (code) {
        case 'P':
        case 'N':
        case 'X':
            end_line();
            break;
        case '~':
            emit(NO_BREAK_SPACE);
            break;
        case 'f':
        case 'F':
        case 'p':
            skip_through_semicolon();
            break;
        case 'H':
            change_height();
            break;
        case 'W':
        case 'Q':
        case 'T':
        case 'A':
        case 'C':
        case 'c':
            read_number(relative);
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S':
            stack();
            break;
        default:
            // Unknown codes and the escapes \\ \{ \} show their character; a control
            // character is dropped as anywhere else.
            if (!is_control(code)) emit(std::string_view(&code, 1));
            break;
        }
    }

    void caret_code() {
        if (i >= text.size()) {
            emit("^");
            return;
        }
        const char next = text[i];
        if (next == 'I')
            emit("\t");
        else if (next == 'J')
            end_line();
        else if (next == ' ')
            emit("^");
        else if (next < '@' || next > '_') {
            // Not a control character's letter: a caret as written.
            emit("^");
            return;
        }
        ++i;
    }

    std::vector<MtextLine> run() {
        while (i < text.size()) {
            const char c = text[i++];
            switch (c) {
            case '\\':
                backslash_code();
                break;
            case '{':
                group_heights.push_back(height);
                break;
            case '}':
                if (!group_heights.empty()) {
                    height = group_heights.back();
                    group_heights.pop_back();
                }
                break;
            case '^':
                caret_code();
                break;
            case '\n':
                end_line();
                break;
            case '\t':
                emit("\t");
                break;
            case '%':
                if (i + 1 < text.size() && text[i] == '%' && !symbol_code(text[i + 1]).empty()) {
                    emit(symbol_code(text[i + 1]));
                    i += 2;
                } else
                    emit("%");
                break;
            default:
                if (!is_control(c)) emit(std::string_view(&c, 1));
                break;
            }
        }
        end_line();
        return std::move(lines);
    }
};

// A piece of a line between breaking spaces, or a run of those spaces.
struct Piece {
    std::string_view text;
    double height;
    bool space;
};

double pieces_width(std::span<const Piece> pieces) {
    double width = 0;
    for (const auto& piece : pieces) width += estimated_text_width(piece.text, piece.height);
    return width;
}

void wrap_line(const MtextLine& line, double width, std::vector<MtextLine>& out) {
    std::vector<Piece> pieces;
    for (const auto& run : line.runs) {
        std::string_view rest = run.text;
        while (!rest.empty()) {
            const bool space = rest.front() == ' ';
            size_t end = 0;
            while (end < rest.size() && (rest[end] == ' ') == space) ++end;
            pieces.push_back(Piece{rest.substr(0, end), run.height, space});
            rest.remove_prefix(end);
        }
    }
    const double empty_height = line.runs.empty() ? 0 : line.runs.front().height;
    MtextLine current;
    bool has_word = false;
    double current_width = 0;
    size_t k = 0;
    while (k < pieces.size()) {
        // The spaces before the next word, then the word, which may span several runs.
        size_t word = k;
        while (word < pieces.size() && pieces[word].space) ++word;
        size_t end = word;
        while (end < pieces.size() && !pieces[end].space) ++end;
        const std::span<const Piece> spaces(pieces.data() + k, word - k);
        const std::span<const Piece> letters(pieces.data() + word, end - word);
        const double spaces_width = pieces_width(spaces), word_width = pieces_width(letters);
        if (has_word && !letters.empty() && current_width + spaces_width + word_width > width) {
            out.push_back(std::move(current));
            current = MtextLine{};
            current_width = 0;
        } else {
            for (const auto& piece : spaces) append_piece(current, piece.text, piece.height);
            current_width += spaces_width;
        }
        for (const auto& piece : letters) append_piece(current, piece.text, piece.height);
        current_width += word_width;
        has_word = has_word || !letters.empty();
        k = end;
    }
    if (current.runs.empty()) current.runs.push_back(MtextRun{"", empty_height});
    out.push_back(std::move(current));
}

} // namespace

std::string decode_special_codes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%') {
            const char code = text[i + 2];
            if (!symbol_code(code).empty()) {
                out += symbol_code(code);
                i += 3;
                continue;
            }
            if (code == '%') {
                out += '%';
                i += 3;
                continue;
            }
            if (lower(code) == 'u' || lower(code) == 'o') {
                i += 3;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::vector<MtextLine> parse_mtext(std::string_view text, double height) {
    MtextParser parser;
    parser.text = text;
    parser.height = height;
    return parser.run();
}

std::vector<MtextLine> wrap_mtext(const std::vector<MtextLine>& lines, double width) {
    if (!(std::isfinite(width) && width > 0)) return lines;
    std::vector<MtextLine> out;
    out.reserve(lines.size());
    for (const auto& line : lines) wrap_line(line, width, out);
    return out;
}

std::string line_text(const MtextLine& line) {
    std::string text;
    for (const auto& run : line.runs) text += run.text;
    return text;
}

double line_height(const MtextLine& line) {
    double height = 0;
    for (const auto& run : line.runs) height = std::max(height, run.height);
    return height;
}

double line_width(const MtextLine& line) {
    double width = 0;
    for (const auto& run : line.runs) width += estimated_text_width(run.text, run.height);
    return width;
}

} // namespace qm
