#pragma once
// The %% codes of drawing texts turned into what they show. (MTEXT's other inline codes are
// read by its layout, mtext_layout.h.)

#include <string>
#include <string_view>

namespace qm {

// The text of a TEXT or ATTRIB with its %% codes replaced, letters in either case: %%d degree
// sign, %%p plus-minus sign, %%c the diameter sign U+2300 (the symbol the code stands for,
// rather than the letter O with stroke), %%% a percent sign; %%u and %%o (underline, overline
// on and off) are dropped, as the primitive cannot draw them. Anything else, %%nnn included,
// is kept as written.
std::string decode_special_codes(std::string_view text);

// The symbol of %%d, %%p or %%c (either case) by the letter after the two percent signs, or
// empty for any other letter.
std::string_view special_code_symbol(char letter);

} // namespace qm
