#pragma once
// The codes inside drawing texts turned into what they show: the %% codes of single-line texts
// and the inline formatting of multi-line texts, laid out in lines and wrapped at a width.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The text of a TEXT or ATTRIB with its %% codes replaced, letters in either case: %%d degree
// sign, %%p plus-minus sign, %%c the diameter sign U+2300 (the symbol the code stands for,
// rather than the letter O with stroke), %%% a percent sign; %%u and %%o (underline, overline
// on and off) are dropped, as the primitive cannot draw them. Anything else, %%nnn included,
// is kept as written.
std::string decode_special_codes(std::string_view text);

// A stretch of one line drawn at one height (drawing units, the capital height).
struct MtextRun {
    std::string text;
    double height = 0;
};

// One line as drawn; a line without text keeps one empty run with the height in force there.
struct MtextLine {
    std::vector<MtextRun> runs;
};

// The lines of an MTEXT's text (its 3 chunks and then 1, joined) at the nominal height:
// - \P, \N, \X and ^J break the line; ^I is a tab, ^M nothing, "^ " a caret;
// - \~ is a no-break space (U+00A0); \\ \{ \} are the characters; { } open and close a group,
//   whose height changes end with it;
// - \H<h>; sets the height, \H<f>x; multiplies it;
// - \f...; \F...; \p...; and \W \Q \T \A \C \c with their number, and \L \l \O \o \K \k, are
//   dropped: the primitive has one font, one colour and no decoration;
// - \S<num><divider><den>; is written num, divider, den, the divider (/ # ^) kept;
// - %%d %%p %%c are the symbols of decode_special_codes;
// - any other \x is x, and other control characters are dropped.
// A code cut off by the end of the text is dropped.
std::vector<MtextLine> parse_mtext(std::string_view text, double height);

// The lines broken at spaces so that each is at most width wide by estimated_text_width; a
// word wider than that stays whole on its own line, and the spaces at a break are dropped.
// A width that is not positive and finite leaves the lines as they are.
std::vector<MtextLine> wrap_mtext(const std::vector<MtextLine>& lines, double width);

// The line's text, its runs joined.
std::string line_text(const MtextLine& line);

// The line's largest height, which sets its distance from its neighbours.
double line_height(const MtextLine& line);

// The estimated width of the line, each run at its own height.
double line_width(const MtextLine& line);

} // namespace qm
