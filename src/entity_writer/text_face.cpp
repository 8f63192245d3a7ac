/*
 * Picks one of sixteen measured faces for a font name and measures text with it. choose_face
 * reduces the font and family names to plain keys, matches them against the stroke fonts, file
 * names and family prefixes, and builds the result with make_face. The measuring functions find
 * that face's row through table_of and divide font units by the row's units per em, so their
 * results scale to any size. Nothing is kept between calls.
 */
#include "entity_writer/text_face.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "entity_writer/text_face_tables.h"
#include "utf8.h"

namespace qm {

namespace {

using text_face_tables::FaceTable;

// The name without folder and font-file extension, as lower-case letters and digits only, so
// that "Liberation Sans", "LiberationSans-Regular.ttf" and "C:\FONTS\LIBERATIONSANS.TTF" meet.
struct FontKey {
    std::string text;
    // Set only by the extension; a stroke font named without it is found by is_shx from the text.
    bool shx = false;
};

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_alnum_ascii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

// Trailing blanks go before the extension is read, so "arial.ttf " still ends in a known one. The
// result may be empty, for an empty name or one without ASCII letters or digits, and callers treat
// that as no name.
FontKey font_key(std::string_view name) {
    const size_t folder = name.find_last_of("/\\");
    if (folder != std::string_view::npos) name.remove_prefix(folder + 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    FontKey key;
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        // Only a known extension is cut off. Any other dot belongs to the name and merely
        // disappears below: "Foo 2.1" becomes "foo21", not "foo2".
        const std::string_view extension = name.substr(dot + 1);
        for (std::string_view known : {"ttf", "ttc", "otf", "pfb", "pfa", "shx"}) {
            if (!same_letters(extension, known)) continue;
            key.shx = known == "shx";
            name = name.substr(0, dot);
            break;
        }
    }
    for (char c : name)
        if (is_alnum_ascii(c)) key.text += lower_ascii(c);
    return key;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The stroke fonts that come with CAD programs, which drawings name without the extension.
// Listed so that "italic" or "monotxt" are not taken for a slant or a design.
constexpr std::string_view SHX_NAMES[] = {
    "txt",     "monotxt", "simplex",  "complex",  "italic",   "italicc", "italict", "romans",
    "romand",  "romanc",  "romant",   "scripts",  "scriptc",  "greeks",  "greekc",  "gothice",
    "gothicg", "gothici", "cyrillic", "cyriltlc", "syastro",  "symap",   "symath",  "symeteo",
    "symusic", "isocp",   "isocp2",   "isocp3",   "isoct",    "isoct2",  "isoct3",  "gdt",
    "amgdt",   "bigfont", "chineset", "extfont",  "extfont2", "gbcbig",  "gbenor",  "gbeitc",
    "hztxt",   "whgtxt",  "whgdtxt",  "kttxt",
};

struct KnownFace {
    // In a result of known_face for a family this views the caller's key text, so it is valid only
    // as long as that FontKey.
    std::string_view key;
    FaceDesign design;
    bool bold;
    bool italic;
};

// The Windows file names, whose weight and slant are letters at the end.
constexpr KnownFace FILE_NAMES[] = {
    {"arial", FaceDesign::Sans, false, false},
    {"arialbd", FaceDesign::Sans, true, false},
    {"ariali", FaceDesign::Sans, false, true},
    {"arialbi", FaceDesign::Sans, true, true},
    {"arialn", FaceDesign::SansNarrow, false, false},
    {"arialnb", FaceDesign::SansNarrow, true, false},
    {"arialni", FaceDesign::SansNarrow, false, true},
    {"arialnbi", FaceDesign::SansNarrow, true, true},
    {"times", FaceDesign::Serif, false, false},
    {"timesbd", FaceDesign::Serif, true, false},
    {"timesi", FaceDesign::Serif, false, true},
    {"timesbi", FaceDesign::Serif, true, true},
    {"cour", FaceDesign::Mono, false, false},
    {"courbd", FaceDesign::Mono, true, false},
    {"couri", FaceDesign::Mono, false, true},
    {"courbi", FaceDesign::Mono, true, true},
};

struct FamilyPrefix {
    // Compared with a key from font_key, so it must be written in lower-case letters and digits
    // without spaces.
    std::string_view prefix;
    FaceDesign design;
};

// Families of the four designs and their metric twins; the style words follow the prefix.
// A longer prefix comes before a shorter one it starts with.
constexpr FamilyPrefix FAMILIES[] = {
    {"liberationsansnarrow", FaceDesign::SansNarrow},
    {"nimbussansnarrow", FaceDesign::SansNarrow},
    {"arialnarrow", FaceDesign::SansNarrow},
    {"helveticanarrow", FaceDesign::SansNarrow},
    {"liberationsans", FaceDesign::Sans},
    {"nimbussans", FaceDesign::Sans},
    {"arimo", FaceDesign::Sans},
    {"arial", FaceDesign::Sans},
    {"helvetica", FaceDesign::Sans},
    {"texgyreheros", FaceDesign::Sans},
    {"liberationserif", FaceDesign::Serif},
    {"nimbusroman", FaceDesign::Serif},
    {"timesnewroman", FaceDesign::Serif},
    {"times", FaceDesign::Serif},
    {"tinos", FaceDesign::Serif},
    {"texgyretermes", FaceDesign::Serif},
    {"liberationmono", FaceDesign::Mono},
    {"nimbusmono", FaceDesign::Mono},
    {"couriernew", FaceDesign::Mono},
    {"courier", FaceDesign::Mono},
    {"cousine", FaceDesign::Mono},
    {"texgyrecursor", FaceDesign::Mono},
};

bool bold_words(std::string_view words) {
    // Semibold, demibold and the heavier weights are drawn bold: the nearest face carried.
    return contains(words, "bold") || contains(words, "black") || contains(words, "heavy");
}

bool italic_words(std::string_view words) {
    return contains(words, "italic") || contains(words, "oblique");
}

bool narrow_words(std::string_view words) {
    return contains(words, "narrow") || contains(words, "condensed");
}

// Exact file names are tried before the prefixes, because "arialbd" also starts with "arial" and
// its remainder "bd" holds no bold word: it would come out regular. "liberationsansbold" matches
// no file name, takes the prefix "liberationsans" and reads bold from the rest.
std::optional<KnownFace> known_face(std::string_view key) {
    for (const auto& known : FILE_NAMES)
        if (key == known.key) return known;
    for (const auto& family : FAMILIES) {
        // substr stops at the end of the key, so a key shorter than the prefix just fails the
        // comparison.
        if (key.substr(0, family.prefix.size()) != family.prefix) continue;
        const std::string_view words = key.substr(family.prefix.size());
        FaceDesign design = family.design;
        // Catches narrow names that have no prefix of their own, such as "helveticacondensed".
        // Only the sans design has a narrow table, so the other designs keep their normal width.
        if (design == FaceDesign::Sans && narrow_words(words)) design = FaceDesign::SansNarrow;
        return KnownFace{key, design, bold_words(words), italic_words(words)};
    }
    // Monospaced faces of other families are as wide as Courier's (0.6 em) more often than not.
    if (contains(key, "mono") && !contains(key, "monotype"))
        return KnownFace{key, FaceDesign::Mono, bold_words(key), italic_words(key)};
    // An empty key ends here too, since it equals no file name and starts with no prefix.
    return std::nullopt;
}

// The listed names must match the whole key, so "italic" is a stroke font but "arialitalic" is
// not.
bool is_shx(const FontKey& key) {
    return key.shx ||
           std::find(std::begin(SHX_NAMES), std::end(SHX_NAMES), key.text) != std::end(SHX_NAMES);
}

const FaceTable& table_of(const TextFace& face) {
    // Follows the order of FACES, four rows per design with bold adding 1 and italic 2: serif bold
    // italic is 2 * 4 + 1 + 2 = 11. Reordering FaceDesign or the rows breaks this without a
    // compile error.
    const size_t index =
        static_cast<size_t>(face.design) * 4 + (face.bold ? 1 : 0) + (face.italic ? 2 : 0);
    return text_face_tables::FACES[index];
}

bool is_wide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

bool draws_nothing(char32_t cp) {
    return cp < 32 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || // soft hyphen: only at a break
           (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF;
}

// The advance in font units; 0 where the face has no glyph.
unsigned table_advance(const FaceTable& table, char32_t cp) {
    if (cp >= 32 && cp <= 126) return table.advances[cp - 32];
    // The Latin-1 block follows the 95 ASCII entries: U+00E9 (233) is at 95 + 73 = 168.
    if (cp >= 160 && cp <= 255) return table.advances[95 + (cp - 160)];
    const std::uint32_t* begin = text_face_tables::EXTRA_CODE_POINTS;
    const std::uint32_t* end = begin + text_face_tables::EXTRA_COUNT;
    // The binary search relies on the extra code points being in ascending order; the position
    // found, counted after the direct entries, is the index of the advance.
    const std::uint32_t* found = std::lower_bound(begin, end, static_cast<std::uint32_t>(cp));
    if (found == end || *found != cp) return 0;
    return table.advances[text_face_tables::DIRECT_COUNT + static_cast<size_t>(found - begin)];
}

} // namespace

// Family and design are set together here, so the name written always belongs to the table
// measured. The family views a constant, so a face can be copied and kept freely.
TextFace make_face(FaceDesign design, bool bold, bool italic) {
    std::string_view family = SANS_FAMILY;
    switch (design) {
    case FaceDesign::Sans:
        break;
    case FaceDesign::SansNarrow:
        family = SANS_NARROW_FAMILY;
        break;
    case FaceDesign::Serif:
        family = SERIF_FAMILY;
        break;
    case FaceDesign::Mono:
        family = MONO_FAMILY;
        break;
    }
    return TextFace{family, design, bold, italic};
}

TextFace choose_face(std::string_view font, std::string_view family, FaceFlags flags) {
    const FontKey file = font_key(font);
    // Decided from the font alone and before the family is looked at, so a stroke font stays
    // regular sans even if the family or the flags say bold.
    if (is_shx(file)) return make_face(FaceDesign::Sans, false, false);
    std::optional<KnownFace> known = known_face(file.text);
    const FontKey named = font_key(family);
    if (!known && !named.text.empty()) known = known_face(named.text);
    // The file's own words count even when the family decided the design: "foobold.ttf" with the
    // family "Arial" gives bold Sans.
    const std::string_view words = file.text.empty() ? named.text : file.text;
    if (known)
        return make_face(known->design, known->bold || bold_words(words) || flags.bold,
                         known->italic || italic_words(words) || flags.italic);
    // Not a family whose advances are carried: the sans design keeps the width class and the
    // weight and slant the name gives. Windows file names mark bold with "bd".
    const bool bold_suffix = words.size() > 2 && words.substr(words.size() - 2) == "bd";
    // "tahomabd.ttf" arrives here as "tahomabd" and becomes bold Sans through its ending.
    return make_face(narrow_words(words) ? FaceDesign::SansNarrow : FaceDesign::Sans,
                     bold_words(words) || bold_suffix || flags.bold,
                     italic_words(words) || flags.italic);
}

double char_advance(const TextFace& face, char32_t code_point) {
    const FaceTable& table = table_of(face);
    double units = 0;
    // The order of these tests matters. A tab is itself a control character and would otherwise
    // get no width, and the soft hyphen lies in the Latin-1 range, so it must be caught before the
    // table is asked.
    if (code_point == '\t')
        units = 4.0 * table.advances[0];
    else if (draws_nothing(code_point))
        units = 0;
    else if (is_wide(code_point))
        units = table.units_per_em;
    else {
        // Zero means a missing glyph, not a zero width; the digit's advance keeps such a character
        // from vanishing from the measured width.
        const unsigned advance = table_advance(table, code_point);
        units = advance ? advance : table.digit_advance;
    }
    return units / table.units_per_em;
}

double text_advance(const TextFace& face, std::string_view text_utf8) {
    double widest = 0;
    double line = 0;
    // next_code_point sets length to the bytes it consumed, which moves the loop to the next
    // character.
    for (size_t i = 0, length = 1; i < text_utf8.size(); i += length) {
        const char32_t cp = next_code_point(text_utf8, i, length);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += char_advance(face, cp);
        }
    }
    // The last line has no line feed to close it, so it is compared here. Lines of 1.2 and 2.0 em
    // give 2.0, and an empty text gives 0.
    return std::max(widest, line);
}

FaceHeights face_heights(const TextFace& face) {
    const FaceTable& table = table_of(face);
    // A double, so that the divisions below keep their fractions instead of truncating to whole
    // numbers. The values are listed in the field order of FaceHeights.
    const double em = table.units_per_em;
    return FaceHeights{table.cap_height / em, table.x_height / em,      table.ascender / em,
                       table.descender / em,  table.line_ascender / em, table.line_descender / em,
                       table.line_gap / em};
}

double em_for_cap_height(const TextFace& face, double cap_height) {
    const FaceTable& table = table_of(face);
    // The inverse of the cap height share: capitals of 0.688 em that should be 10 tall need an em
    // of 10 / 0.688, about 14.5.
    return cap_height * table.units_per_em / table.cap_height;
}

double text_width(const TextFace& face, std::string_view text_utf8, double cap_height) {
    // Proportional to cap_height: 3 em of text at that em of 14.5 is about 43.6 wide.
    return text_advance(face, text_utf8) * em_for_cap_height(face, cap_height);
}

} // namespace qm
