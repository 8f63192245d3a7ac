/*
 * Turns a string with MTEXT codes into placed fragments and rules, in a frame with y upwards and
 * the attachment point at the origin. Parser cuts the string into items that each carry the look
 * in force, measure() gives them a face and a width, and break_paragraph() gathers them into
 * lines. layout_mtext() then sets the baselines column by column, works out the attachment box and
 * has Placer write the output. The order is fixed: breaking needs measured widths, and the lines
 * point into the parser's items, so that list must not change once lines exist.
 */
#include "entity_writer/mtext_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "entity_writer/text_codes.h"

namespace qm {

namespace {

// CAD's single line pitch, in text heights.
constexpr double LINE_PITCH = 5.0 / 3.0;
// A stacked part is drawn at this share of the height it stands in.
constexpr double STACK_SCALE = 0.7;
// The room between a stacked part and the bar, and the run of a diagonal bar, in heights.
constexpr double STACK_GAP = 0.1;
constexpr double STACK_DIAGONAL = 0.3;
// Where the decoration lines run, in capital heights above the baseline.
constexpr double UNDERLINE_AT = -0.2;
constexpr double OVERLINE_AT = 1.2;
constexpr double STRIKE_AT = 0.5;
// Width factors and tracking this close to 1 are drawn as 1.
constexpr double NEAR_ONE = 0.01;
// Bounds the saved looks, so a text of nothing but opening braces cannot grow the stack without
// end.
constexpr int MAX_GROUP_DEPTH = 64;

// It differs from the plain " " that emit() tests for, so it is stored as Text: lines do not break
// at it and it is not trimmed from their ends.
constexpr std::string_view NO_BREAK_SPACE = "\u00A0";

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there, pass
// for less than 0x20 and be dropped.
bool is_control(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The gate for heights, widths and factors: zero, negative, infinite and NaN values all fail, and
// callers then use a default or keep what they had.
bool usable(double v) {
    return std::isfinite(v) && v > 0;
}

// What the codes in force give a run.
struct Look {
    TextFace face;
    double height = 1;
    double width_factor = 1;
    double tracking = 1;
    int align = 0; // \A: 0 bottom, 1 middle, 2 top
    // \p: the paragraph's alignment (-1 by the attachment, 0 left, 1 centre, 2 right) and
    // indents in drawing units: of its first line, of every line on the left and on the right.
    int paragraph_align = -1;
    double indent_first = 0;
    double indent_left = 0;
    double indent_right = 0;
    bool underline = false;
    bool overline = false;
    bool strike = false;
    MtextColor color;
    // Equality decides which neighbouring pieces merge, in Parser::emit() and again in
    // Placer::line(). It covers the paragraph settings too, so a \p in mid-word splits the item
    // although the letters look the same.
    friend bool operator==(const Look&, const Look&) = default;
};

// Space is the only kind a line may break at. Paragraph and Column are marks without text that end
// the paragraph before them.
enum class ItemKind : std::uint8_t { Text, Space, Stack, Paragraph, Column };

struct Item {
    ItemKind kind = ItemKind::Text;
    std::string text;  // the text, or a stack's numerator
    std::string lower; // a stack's denominator
    char divider = 0;  // a stack's: '/', '#' or '^'
    Look look;
    // Filled in when measured.
    TextFace face;     // the face drawn, after the width factor
    double height = 0; // the capitals drawn
    double width = 0;
};

// The share of a regular sans width that its narrow twin takes, measured on ordinary text.
double narrow_ratio() {
    // Computed on first use and then kept. Only the proportion between the two advances matters,
    // so no text height enters into it.
    static const double ratio = [] {
        constexpr std::string_view SAMPLE = "The quick brown fox jumps over 13 lazy dogs, 24 V";
        return text_advance(make_face(FaceDesign::SansNarrow, false, false), SAMPLE) /
               text_advance(make_face(FaceDesign::Sans, false, false), SAMPLE);
    }();
    return ratio;
}

// The face and capital height a look is drawn in. A width factor picks the narrow or the
// regular twin of a sans face, whichever is closer; what is still too wide then shrinks the
// size so the text keeps CAD's width, while a text still too narrow keeps its height.
void choose_drawn_face(Item& item) {
    const Look& look = item.look;
    item.face = look.face;
    item.height = look.height;
    const double factor = usable(look.width_factor) ? look.width_factor : 1;
    if (std::fabs(factor - 1) < NEAR_ONE) return;
    double ratio = 1;
    // Distances are compared as logarithms, so half and double count as equally far from 1. If the
    // narrow ratio were 0.8, a factor of 0.85 would be closer to 0.8 than to 1 and pick the narrow
    // twin.
    const auto closer = [&](double candidate) {
        return std::fabs(std::log(factor / candidate)) < std::fabs(std::log(factor / ratio));
    };
    if (look.face.design == FaceDesign::Sans && closer(narrow_ratio())) {
        item.face = make_face(FaceDesign::SansNarrow, look.face.bold, look.face.italic);
        ratio = narrow_ratio();
    } else if (look.face.design == FaceDesign::SansNarrow) {
        ratio = 1;
        if (closer(1 / narrow_ratio())) {
            item.face = make_face(FaceDesign::Sans, look.face.bold, look.face.italic);
            ratio = 1 / narrow_ratio();
        }
    }
    const double rest = factor / ratio;
    // With a narrow ratio of 0.8, a factor of 0.6 leaves 0.6 / 0.8 = 0.75, so the capitals shrink
    // to three quarters. A factor of 0.85 leaves more than 1 and the height stays.
    if (rest < 1 - NEAR_ONE) item.height *= rest;
}

// The advance is scaled by the em that gives capitals of this height. A non-finite width becomes
// 0, so one bad item cannot spoil the sums of a whole line.
double width_in(const TextFace& face, std::string_view text, double height, double tracking) {
    const double width = text_advance(face, text) * em_for_cap_height(face, height);
    return std::isfinite(width) ? width * tracking : 0;
}

// Must run on each item before lines are broken, since the breaker adds up these widths and
// finish_line() reads these heights.
void measure(Item& item) {
    choose_drawn_face(item);
    const double tracking = std::fabs(item.look.tracking - 1) < NEAR_ONE ? 1 : item.look.tracking;
    switch (item.kind) {
    case ItemKind::Text:
    case ItemKind::Space:
        item.width = width_in(item.face, item.text, item.height, tracking);
        break;
    case ItemKind::Stack: {
        const double part = item.height * STACK_SCALE;
        const double upper = width_in(item.face, item.text, part, tracking);
        const double lower = width_in(item.face, item.lower, part, tracking);
        // With '#' the parts stand side by side around the diagonal, so their widths add up;
        // otherwise they stand one above the other and the wider one counts.
        item.width = item.divider == '#' ? upper + STACK_DIAGONAL * item.height + lower
                                         : std::max(upper, lower);
        break;
    }
    default:
        item.width = 0;
        break;
    }
}

Item make_item(ItemKind kind, const Look& look, std::string_view text = {}) {
    Item item;
    item.kind = kind;
    item.look = look;
    item.text = std::string(text);
    return item;
}

// A single pass over the text, with i already past the character being handled. Codes change
// `look`, and items copy it when they are made, so a code affects only what follows it. The caller
// sets text, look, columns and unit before run().
struct Parser {
    std::string_view text;
    size_t i = 0;
    Look look;
    std::vector<Look> groups;
    std::vector<Item> items;
    // Set by the first real slant and not reset by a closing brace, as it reports on the whole
    // text.
    bool oblique = false;
    bool columns = false; // \N breaks a column, else a line
    double unit = 1;      // what \p's indents count in: the MTEXT's height

    // run() passes ordinary text one byte at a time, and joining pieces of the same kind and look
    // puts words and multi-byte characters together again. "ab cd" gives three items: "ab", " "
    // and "cd".
    void emit(std::string_view piece) {
        if (piece.empty()) return;
        const bool space = piece == " " || piece == "\t";
        const ItemKind kind = space ? ItemKind::Space : ItemKind::Text;
        if (!items.empty() && items.back().kind == kind && items.back().look == look)
            items.back().text += piece;
        else
            items.push_back(make_item(kind, look, piece));
    }

    // The mark takes the look at the end of its paragraph, and the layout reads alignment and
    // indents from there. A \pqc; in the middle of a paragraph therefore centres all of it.
    void mark(ItemKind kind) { items.push_back(make_item(kind, look)); }

    void skip_through_semicolon() {
        const size_t end = text.find(';', i);
        i = end == std::string_view::npos ? text.size() : end + 1;
    }

    // A number, an "x" after it where the code takes one, and a closing ";", each optional;
    // NaN when there are no digits.
    double read_number(bool& relative) {
        // `relative` works both ways: it comes in saying whether an "x" is allowed and goes out
        // saying whether one was found. The cursor moves past the scanned characters even when
        // they make no valid number.
        const size_t start = i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        while (i < text.size() && (is_digit(text[i]) || text[i] == '.')) ++i;
        // An "e" belongs to the number only if digits follow, after an optional sign; otherwise it
        // is left in the text to be drawn.
        if (i > start && i < text.size() && lower(text[i]) == 'e') {
            size_t k = i + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            if (k < text.size() && is_digit(text[k])) {
                i = k;
                while (i < text.size() && is_digit(text[i])) ++i;
            }
        }
        double value = std::numeric_limits<double>::quiet_NaN();
        const char* first = text.data() + start;
        // std::from_chars does not accept a leading plus, so it is stepped over here.
        if (first != text.data() + i && *first == '+') ++first;
        const auto [end, error] = std::from_chars(first, text.data() + i, value);
        // The whole scanned stretch must convert. For "1.2.3" the conversion stops after "1.2", so
        // the result is NaN rather than a half-read value.
        if (error != std::errc{} || end != text.data() + i)
            value = std::numeric_limits<double>::quiet_NaN();
        relative = relative && i < text.size() && lower(text[i]) == 'x';
        if (relative) ++i;
        if (i < text.size() && text[i] == ';') ++i;
        return value;
    }

    // With a current height of 2.5, \H0.5x; gives 1.25 and \H3; gives 3. A NaN passes through the
    // product, so callers must test the result before they store it.
    double number(bool relative_allowed, double current) {
        bool relative = relative_allowed;
        const double value = read_number(relative);
        return relative ? current * value : value;
    }

    // \fFamily|b1|i0|c0|p34; and \Ffile;: the family through the face chooser, weight and
    // slant from the flags.
    void font() {
        // A code without its ";" takes the rest of the text, because the minimum turns npos into
        // the text's end.
        const size_t end = std::min(text.find(';', i), text.size());
        const std::string_view code_text = text.substr(i, end - i);
        i = end < text.size() ? end + 1 : end;
        const size_t bar = code_text.find('|');
        const std::string_view family = code_text.substr(0, bar);
        FaceFlags flags;
        for (size_t k = bar; k != std::string_view::npos; k = code_text.find('|', k + 1)) {
            const char key = k + 1 < code_text.size() ? lower(code_text[k + 1]) : 0;
            const bool on = k + 2 < code_text.size() && code_text[k + 2] == '1';
            if (key == 'b') flags.bold = on;
            if (key == 'i') flags.italic = on;
        }
        // With no family, as in \f|b1;, the current design stays and only weight and slant change.
        look.face = family.empty() ? make_face(look.face.design, flags.bold, flags.italic)
                                   : choose_face(family, {}, flags);
    }

    // \pxi-3,l4,r0,qc,t8;: indents (first line, left, right) in heights, the alignment (l, c,
    // r; justified and distributed lines are drawn left), tab stops (not kept).
    void paragraph() {
        const size_t end = std::min(text.find(';', i), text.size());
        std::string_view settings = text.substr(i, end - i);
        i = end < text.size() ? end + 1 : end;
        if (!settings.empty() && settings.front() == 'x') settings.remove_prefix(1);
        while (!settings.empty()) {
            const size_t comma = settings.find(',');
            const std::string_view entry = settings.substr(0, comma);
            settings.remove_prefix(comma == std::string_view::npos ? settings.size() : comma + 1);
            // A key without a value is passed over, which also keeps the rest.front() calls below
            // off an empty view.
            if (entry.size() < 2) continue;
            const char key = lower(entry.front());
            const std::string_view rest = entry.substr(1);
            if (key == 'q') {
                const char how = lower(rest.front());
                look.paragraph_align = how == 'c' ? 1 : how == 'r' ? 2 : 0;
                continue;
            }
            if (key != 'i' && key != 'l' && key != 'r') continue;
            double value = 0;
            const char* first = rest.data() + (rest.front() == '+' ? 1 : 0);
            const auto [stop, error] = std::from_chars(first, rest.data() + rest.size(), value);
            // An unreadable or overflowing value leaves the earlier indent in force. With a unit
            // of 2.5, "i-3,l4" gives a first indent of -7.5 and a left one of 10, so the first
            // line starts at 2.5 and the others at 10.
            if (error != std::errc{} || !std::isfinite(value * unit)) continue;
            (key == 'i'   ? look.indent_first
             : key == 'l' ? look.indent_left
                          : look.indent_right) = value * unit;
        }
    }

    // \S: numerator, divider and denominator up to the ";", escapes taken literally; the space
    // that keeps a "^" divider from reading as a caret code is not part of the denominator.
    void stack() {
        Item item = make_item(ItemKind::Stack, look);
        std::string* part = &item.text;
        while (i < text.size() && text[i] != ';') {
            const char c = text[i++];
            // The character after a backslash is added without being looked at, so an escaped "/"
            // does not divide and an escaped ";" does not end the stack: \S1\/2/3; has "1/2" above
            // "3".
            if (c == '\\') {
                if (i < text.size() && !is_control(text[i])) *part += text[i];
                if (i < text.size()) ++i;
                continue;
            }
            // Only the first divider divides; in "1/2/3" the denominator is "2/3".
            if (item.divider == 0 && (c == '/' || c == '#' || c == '^')) {
                item.divider = c;
                part = &item.lower;
                if (c == '^' && i < text.size() && text[i] == ' ') ++i;
                continue;
            }
            if (!is_control(c)) *part += c;
        }
        if (i < text.size()) ++i;
        // Without a divider this is ordinary text. It goes out in one piece, so spaces inside it
        // are no places to break a line.
        if (item.divider == 0) {
            emit(item.text);
            return;
        }
        if (!item.text.empty() || !item.lower.empty()) items.push_back(std::move(item));
    }

    void color(bool true_color) {
        bool relative = false;
        const double value = read_number(relative);
        if (!std::isfinite(value)) return;
        if (true_color) {
            // Clamped before the cast because converting a double beyond the integer's range is
            // undefined behaviour.
            const auto v = static_cast<std::int64_t>(std::clamp(value, 0.0, 2147483647.0));
            look.color = {MtextColor::Kind::True, static_cast<std::int32_t>(v & 0xFFFFFF)};
        } else {
            // The limits lie just outside 1 to 255 so that bad numbers stay bad: 300 becomes 257
            // and gives the default colour, where a clamp to 255 would have made it a valid index.
            const auto aci = static_cast<std::int32_t>(std::clamp(value, -1.0, 257.0));
            look.color =
                aci >= 1 && aci <= 255 ? MtextColor{MtextColor::Kind::Aci, aci} : MtextColor{};
        }
    }

    // Codes are case-sensitive: \P ends a paragraph while \p sets its properties. A backslash at
    // the very end of the text draws nothing.
    void backslash_code() {
        if (i >= text.size()) return;
        const char code = text[i++];
        switch (code) {
        case 'P':
        case 'X':
            mark(ItemKind::Paragraph);
            break;
        case 'N':
            mark(columns ? ItemKind::Column : ItemKind::Paragraph);
            break;
        case '~':
            emit(NO_BREAK_SPACE);
            break;
        case 'f':
        case 'F':
            font();
            break;
        case 'p':
            paragraph();
            break;
        case 'H': {
            const double next = number(true, look.height);
            if (usable(next)) look.height = next;
            break;
        }
        case 'W': {
            const double next = number(true, look.width_factor);
            if (usable(next)) look.width_factor = next;
            break;
        }
        case 'T': {
            const double next = number(true, look.tracking);
            // The lower limit keeps tracking above zero, which Placer::text() relies on when it
            // divides by it.
            if (usable(next)) look.tracking = std::clamp(next, 0.75, 4.0);
            break;
        }
        case 'Q': {
            const double angle = number(false, 0);
            // A whole number of turns is no slant, so \Q0; and \Q360; leave the flag alone.
            if (std::isfinite(angle) && std::fmod(angle, 360.0) != 0) oblique = true;
            break;
        }
        case 'A': {
            const double value = number(false, 0);
            if (value == 0 || value == 1 || value == 2) look.align = static_cast<int>(value);
            break;
        }
        case 'C':
            color(false);
            break;
        case 'c':
            color(true);
            break;
        case 'L':
        case 'l':
            look.underline = code == 'L';
            break;
        case 'O':
        case 'o':
            look.overline = code == 'O';
            break;
        case 'K':
        case 'k':
            look.strike = code == 'K';
            break;
        case 'S':
            stack();
            break;
        default:
            // Unknown codes and the escapes \\ \{ \} show their character.
            if (!is_control(code)) emit(std::string_view(&code, 1));
            break;
        }
    }

    // Called with the cursor just after the caret. Characters outside '@' to '_' are not consumed:
    // in "5^2" the caret is drawn and run() reads the "2" next. The remaining control codes, such
    // as ^M, vanish along with their letter.
    void caret_code() {
        if (i >= text.size()) {
            emit("^");
            return;
        }
        const char next = text[i];
        if (next == 'I')
            emit("\t");
        else if (next == 'J')
            mark(ItemKind::Paragraph);
        else if (next == ' ')
            emit("^");
        else if (next < '@' || next > '_') {
            emit("^");
            return;
        }
        ++i;
    }

    void run() {
        while (i < text.size()) {
            const char c = text[i++];
            switch (c) {
            case '\\':
                backslash_code();
                break;
            case '{':
                if (groups.size() < MAX_GROUP_DEPTH) groups.push_back(look);
                break;
            case '}':
                if (!groups.empty()) {
                    // The whole look comes back, so paragraph alignment and indents set inside the
                    // braces end with them as well.
                    look = groups.back();
                    groups.pop_back();
                }
                break;
            case '^':
                caret_code();
                break;
            case '\n':
                mark(ItemKind::Paragraph);
                break;
            case '\t':
                emit("\t");
                break;
            case ' ':
                emit(" ");
                break;
            case '%':
                // Here i is at the second "%" and i + 1 at the code letter, hence the bound. Where
                // the letter has no symbol, one "%" is drawn and the next is read afresh.
                if (i + 1 < text.size() && text[i] == '%' &&
                    !special_code_symbol(text[i + 1]).empty()) {
                    emit(special_code_symbol(text[i + 1]));
                    i += 2;
                } else
                    emit("%");
                break;
            default:
                if (!is_control(c)) emit(std::string_view(&c, 1));
                break;
            }
        }
        // Closes the last paragraph, so layout_mtext() needs no special case for text after the
        // final mark, and an empty text still gives one empty line.
        mark(ItemKind::Paragraph);
    }
};

// A line: its items (no spaces at either end after a break), the height of its capitals, and
// whether a column break follows it.
struct Line {
    // Pointers into Parser::items, not owned; they hold only while that vector is neither grown
    // nor moved.
    std::vector<const Item*> items;
    double cap = 0;
    double width = 0;
    bool column_break = false;
    int align = -1;    // the paragraph's, or -1 for the attachment's
    double indent = 0; // from the left of the column, and from its right
    double right = 0;
};

double items_width(const std::vector<const Item*>& items) {
    double width = 0;
    for (const Item* item : items) width += item->width;
    return width;
}

// Trailing spaces go before anything is measured, so they neither push centred or right-aligned
// text aside nor raise the line's capitals. A line left empty takes the paragraph's height, which
// keeps blank lines from collapsing.
void finish_line(Line line, double empty_height, std::vector<Line>& out) {
    while (!line.items.empty() && line.items.back()->kind == ItemKind::Space) line.items.pop_back();
    line.cap = 0;
    for (const Item* item : line.items) line.cap = std::max(line.cap, item->height);
    if (line.cap == 0) line.cap = empty_height;
    line.width = items_width(line.items);
    out.push_back(std::move(line));
}

// The items of a paragraph [first, last) broken at spaces so that each line is at most
// `width` wide; a word wider than that stays whole on its own line.
void break_paragraph(const std::vector<Item>& items, size_t first, size_t last, double width,
                     const Look& paragraph, bool column_break, std::vector<Line>& out) {
    const double empty_height = paragraph.height;
    // Only the paragraph's first line gets the first-line indent, which adds to the left one and
    // may be negative.
    const auto fresh = [&](bool first_line) {
        Line line;
        line.align = paragraph.paragraph_align;
        line.indent = paragraph.indent_left + (first_line ? paragraph.indent_first : 0);
        line.right = paragraph.indent_right;
        return line;
    };
    Line line = fresh(true);
    double line_width = 0;
    bool has_word = false;
    size_t k = first;
    while (k < last) {
        // Each pass takes the spaces at k and then the word after them. A word can span several
        // items, as when the colour changes within it or a stack touches it, and those stay
        // together.
        size_t word = k;
        while (word < last && items[word].kind == ItemKind::Space) ++word;
        size_t end = word;
        while (end < last && items[end].kind != ItemKind::Space) ++end;
        double spaces = 0, letters = 0;
        for (size_t j = k; j < word; ++j) spaces += items[j].width;
        for (size_t j = word; j < end; ++j) letters += items[j].width;
        const double room = width - line.indent - line.right;
        // With a width of 10, words of 4, 4 and 3 and spaces of 1, the second word fits at 9 but
        // the third would reach 13, so it starts a new line and the space before it is dropped.
        // has_word stops an empty line from appearing ahead of a first word that is too wide. A
        // width that is not usable turns wrapping off.
        if (usable(width) && has_word && end > word && line_width + spaces + letters > room) {
            finish_line(std::move(line), empty_height, out);
            line = fresh(false);
            line_width = 0;
        } else {
            for (size_t j = k; j < word; ++j) line.items.push_back(&items[j]);
            line_width += spaces;
        }
        for (size_t j = word; j < end; ++j) line.items.push_back(&items[j]);
        line_width += letters;
        // Stays true after a break, because the word that caused it has just been put on the new
        // line.
        has_word = has_word || end > word;
        k = end;
    }
    // Only the paragraph's last line carries the column break, however many lines it was broken
    // into.
    line.column_break = column_break;
    finish_line(std::move(line), empty_height, out);
}

// The height a column may fill before the next line goes on to the next column.
double column_limit(const MtextParams& p, size_t column) {
    const double unlimited = std::numeric_limits<double>::infinity();
    if (p.column_type == 1) return usable(p.defined_height) ? p.defined_height : unlimited;
    if (p.column_type != 2) return unlimited;
    if (!p.column_auto_height && !p.column_heights.empty()) {
        // Columns beyond the list reuse its last height: with heights 10 and 20, the third column
        // gets 20. An entry that is not usable means no limit.
        const double h = p.column_heights[std::min(column, p.column_heights.size() - 1)];
        return usable(h) ? h : unlimited;
    }
    return usable(p.defined_height) ? p.defined_height : unlimited;
}

// The shift to the attachment point is added in text() and rule() alone, so the other methods must
// pass unshifted coordinates or it would count twice.
struct Placer {
    MtextLayout& out;
    double shift_x = 0, shift_y = 0;

    void text(const Item& item, std::string_view value, double x, double y, double height,
              double width, int line, int column) {
        if (value.empty()) return;
        const double tracking =
            std::fabs(item.look.tracking - 1) < NEAR_ONE ? 1 : item.look.tracking;
        if (tracking == 1) {
            out.fragments.push_back(MtextFragment{std::string(value), x + shift_x, y + shift_y,
                                                  width, height, item.face, item.look.color, line,
                                                  column});
            return;
        }
        // Tracking spreads the letters: each its own text at its spread place.
        size_t k = 0;
        while (k < value.size()) {
            // Continuation bytes of UTF-8 have the form 10xxxxxx and are kept with their lead
            // byte, so a letter is not cut apart.
            size_t next = k + 1;
            while (next < value.size() && (static_cast<unsigned char>(value[next]) & 0xC0) == 0x80)
                ++next;
            const std::string_view letter = value.substr(k, next - k);
            // The advance includes the tracking and the fragment's width does not: a letter 2 wide
            // at tracking 1.5 is stored with width 2 and the next one starts 3 further on. Spaces
            // move x but leave no fragment.
            const double advance = width_in(item.face, letter, height, tracking);
            if (letter != " ")
                out.fragments.push_back(MtextFragment{std::string(letter), x + shift_x, y + shift_y,
                                                      advance / tracking, height, item.face,
                                                      item.look.color, line, column});
            x += advance;
            k = next;
        }
    }

    void rule(double x1, double y1, double x2, double y2, MtextColor color) {
        out.rules.push_back(
            MtextRule{x1 + shift_x, y1 + shift_y, x2 + shift_x, y2 + shift_y, color});
    }

    // Offsets follow the item's own height and baseline, so a small raised run is underlined just
    // below itself, not below the line.
    void decorations(const Item& item, double x, double y, double width) {
        const double h = item.height;
        if (item.look.underline)
            rule(x, y + UNDERLINE_AT * h, x + width, y + UNDERLINE_AT * h, item.look.color);
        if (item.look.overline)
            rule(x, y + OVERLINE_AT * h, x + width, y + OVERLINE_AT * h, item.look.color);
        if (item.look.strike)
            rule(x, y + STRIKE_AT * h, x + width, y + STRIKE_AT * h, item.look.color);
    }

    // A stacked pair centred on the middle of the capitals it stands among.
    void stack(const Item& item, double x, double baseline, int line, int column) {
        // For capitals of height 1 the middle is at 0.5 and the parts are 0.7 high. The upper
        // baseline is then 0.6 and the lower one -0.3, so the pair reaches from -0.3 to 1.3.
        const double h = item.height, part = h * STACK_SCALE;
        const double middle = baseline + h / 2;
        const double upper = width_in(item.face, item.text, part, 1);
        const double lower = width_in(item.face, item.lower, part, 1);
        if (item.divider == '#') {
            const double run = STACK_DIAGONAL * h;
            // The numerator's top meets the top of the capitals and the denominator stands on the
            // baseline; the diagonal climbs the full height between them.
            text(item, item.text, x, middle + h / 2 - part, part, upper, line, column);
            rule(x + upper, middle - h / 2, x + upper + run, middle + h / 2, item.look.color);
            text(item, item.lower, x + upper + run, middle - h / 2, part, lower, line, column);
            return;
        }
        const double gap = STACK_GAP * h;
        // A '^' stack has no bar, and its parts are aligned on the left instead of centred.
        const bool centred = item.divider == '/';
        const double upper_x = centred ? x + (item.width - upper) / 2 : x;
        const double lower_x = centred ? x + (item.width - lower) / 2 : x;
        text(item, item.text, upper_x, middle + gap, part, upper, line, column);
        text(item, item.lower, lower_x, middle - gap - part, part, lower, line, column);
        if (centred) rule(x, middle, x + item.width, middle, item.look.color);
    }

    // The line's items from x on its baseline: runs of one look, spaces included, become one
    // text; a smaller run sits at the bottom, middle or top of the line's capitals by its \A.
    void line(const Line& line, double x, double baseline, int index, int column) {
        size_t k = 0;
        while (k < line.items.size()) {
            const Item& item = *line.items[k];
            // In a line with capitals of 5, a run of height 3 is raised by 1 for the middle and by
            // 2 for the top.
            const double offset = item.look.align == 1   ? (line.cap - item.height) / 2
                                  : item.look.align == 2 ? line.cap - item.height
                                                         : 0;
            if (item.kind == ItemKind::Stack) {
                stack(item, x, baseline + offset, index, column);
                x += item.width;
                ++k;
                continue;
            }
            std::string joined = item.text;
            double width = item.width;
            size_t next = k + 1;
            while (next < line.items.size() && line.items[next]->kind != ItemKind::Stack &&
                   line.items[next]->look == item.look && line.items[next]->face == item.face) {
                joined += line.items[next]->text;
                width += line.items[next]->width;
                ++next;
            }
            // Spaces alone draw nothing but their decoration.
            const bool blank = joined.find_first_not_of(" \t") == std::string::npos;
            if (!blank) text(item, joined, x, baseline + offset, item.height, width, index, column);
            // x still points at the start of the run here, so this has to come before the advance;
            // one rule then spans the joined run, spaces included.
            decorations(item, x, baseline + offset, width);
            x += width;
            k = next;
        }
    }
};

} // namespace

// Bad sizes and factors are replaced rather than refused: an unusable height, width factor or
// spacing factor counts as 1, and an attachment outside 1 to 9 as the top left.
MtextLayout layout_mtext(const MtextParams& params) {
    MtextLayout layout;
    Parser parser;
    parser.text = params.text;
    parser.look.face = params.face;
    parser.look.height = usable(params.height) ? params.height : 1;
    parser.look.width_factor = usable(params.width_factor) ? params.width_factor : 1;
    // Columns without a width of their own use the text's width; if neither is usable, the text is
    // laid out without columns.
    const double column_width = usable(params.column_width) ? params.column_width : params.width;
    const bool columns =
        (params.column_type == 1 || params.column_type == 2) && usable(column_width);
    // Must be set before run(), because it decides whether \N ends a column or just a line.
    parser.columns = columns;
    // The starting height, so a later \H changes the letters but not the size of \p indents.
    parser.unit = parser.look.height;
    parser.run();
    layout.oblique = parser.oblique;
    for (Item& item : parser.items) measure(item);

    std::vector<Line> lines;
    const double wrap = columns ? column_width : params.width;
    size_t first = 0;
    for (size_t k = 0; k < parser.items.size(); ++k) {
        const Item& item = parser.items[k];
        if (item.kind != ItemKind::Paragraph && item.kind != ItemKind::Column) continue;
        // The range stops before the mark itself; two marks in a row give an empty range and so an
        // empty line.
        break_paragraph(parser.items, first, k, wrap, item.look, item.kind == ItemKind::Column,
                        lines);
        first = k + 1;
    }
    if (lines.empty()) return layout;

    // Baselines from the top of the first line's capitals down, column by column.
    const double nominal = usable(params.height) ? params.height : 1;
    const double factor = usable(params.spacing_factor) ? params.spacing_factor : 1;
    // With this style the pitch ignores taller text; otherwise a line with larger capitals pushes
    // itself further down.
    const bool exactly = params.spacing_style == 2;
    std::vector<double> baselines(lines.size());
    std::vector<size_t> column_of(lines.size());
    size_t column = 0;
    bool column_empty = true;
    double lowest = 0;
    // As many columns as the MTEXT says it has (one for static columns that say none); the
    // text beyond the last stays in it. Dynamic columns without a count grow as they fill.
    const size_t column_cap = params.column_count > 0 ? static_cast<size_t>(params.column_count)
                                                      : (params.column_type == 1 ? 1 : 0);
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        // The first line of a column hangs with the top of its capitals at 0. It is not tested
        // against the limit, so a line taller than its column is still placed.
        double y = -line.cap;
        if (!column_empty) {
            // At height 3 and factor 1 the pitch is 5. A line with capitals of 6 gets 10, but
            // still 5 when the spacing is exact.
            const double pitch =
                LINE_PITCH * factor * (exactly ? nominal : std::max(nominal, line.cap));
            y = baselines[k - 1] - pitch;
            const bool room = column_cap == 0 || column + 1 < column_cap;
            // The baseline is what is measured: at height 3 and a limit of 10 the baselines run
            // -3, -8, and the next at -13 moves to the following column at -3. In the last allowed
            // column the text just goes on down.
            if (columns && room && -y > column_limit(params, column)) {
                ++column;
                y = -line.cap;
            }
        }
        baselines[k] = y;
        column_of[k] = column;
        column_empty = false;
        lowest = std::min(lowest, y);
        // A break in the last allowed column has no effect, and the next line follows at the
        // normal pitch.
        if (line.column_break && columns && (column_cap == 0 || column + 1 < column_cap)) {
            ++column;
            column_empty = true;
        }
    }

    // The box the attachment point is a point of.
    const size_t column_total = std::max(column + 1, column_cap);
    // Declared columns count even when no text reaches them: three columns of 20 with a gutter of
    // 2 make a box 64 wide.
    double box_width = 0;
    if (columns)
        box_width = static_cast<double>(column_total) * column_width +
                    static_cast<double>(column_total - 1) *
                        (usable(params.column_gutter) ? params.column_gutter : 0);
    else if (usable(params.width))
        box_width = params.width;
    else
        for (const Line& line : lines) box_width = std::max(box_width, line.width);
    // Runs from the top down to the lowest baseline, so descenders are not included.
    double box_height = -lowest;
    if (columns) {
        double tallest = 0;
        for (size_t c = 0; c < column_total; ++c)
            if (std::isfinite(column_limit(params, c)))
                tallest = std::max(tallest, column_limit(params, c));
        // The tallest finite limit replaces the height of the text, so the box does not depend on
        // how full the columns are. If no column has a limit, the text's height stands.
        if (tallest > 0) box_height = tallest;
    }
    const int attachment = params.attachment >= 1 && params.attachment <= 9 ? params.attachment : 1;
    // Attachments count across the rows: 6 gives row 1 and across 2, the middle right, so the text
    // moves left by the full box width and up by half its height.
    const int row = (attachment - 1) / 3, across = (attachment - 1) % 3;
    Placer placer{layout};
    placer.shift_x = across == 0 ? 0 : across == 1 ? -box_width / 2 : -box_width;
    placer.shift_y = row == 0 ? 0 : row == 1 ? box_height / 2 : box_height;

    const double cell = columns ? column_width : box_width;
    const double pitch_across =
        column_width + (usable(params.column_gutter) ? params.column_gutter : 0);
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        // Reversal changes only where a column is drawn: of three, the first goes to slot 2. The
        // fragments still carry the column's place in reading order.
        const size_t slot = params.column_reversed ? column_total - 1 - column_of[k] : column_of[k];
        const double left = columns ? static_cast<double>(slot) * pitch_across : 0;
        const int align = line.align >= 0 ? line.align : across;
        // In a cell 20 wide, a line of width 8 with an indent of 2 starts at 2 when left-aligned,
        // at 2 + (18 - 8) / 2 = 7 when centred and at 12 when right-aligned.
        const double x =
            align == 0   ? left + line.indent
            : align == 1 ? left + line.indent + (cell - line.indent - line.right - line.width) / 2
                         : left + cell - line.right - line.width;
        placer.line(line, x, baselines[k], static_cast<int>(k), static_cast<int>(column_of[k]));
    }
    layout.line_count = static_cast<int>(lines.size());
    // Counts the columns the text reached, which can be fewer than the declared ones that size the
    // box.
    layout.column_count = static_cast<int>(column + 1);
    return layout;
}

// Joins fragments in the order they were placed. Runs of spaces alone, and spaces in tracked text,
// have no fragment and so do not appear in the strings.
std::vector<std::string> mtext_line_texts(const MtextLayout& layout) {
    std::vector<std::string> texts(static_cast<size_t>(layout.line_count));
    for (const MtextFragment& f : layout.fragments)
        if (f.line >= 0 && static_cast<size_t>(f.line) < texts.size())
            texts[static_cast<size_t>(f.line)] += f.text;
    return texts;
}

} // namespace qm
