#pragma once
// The face a text of the element names, chosen from the drawing's text style, and the widths
// and heights the editor lays that face out with.
//
// The editor draws the face its system gives for the family in the font text, so only a family
// with metric twins on every system has a width the converter can know. Four are named:
// "Arial" (Arial, Liberation Sans, Nimbus Sans), "Arial Narrow" (Liberation Sans Narrow, Nimbus
// Sans Narrow), "Times New Roman" (Liberation Serif) and "Courier New" (Liberation Mono). The
// twins share their advances but not quite their capitals (Liberation Sans 0.688 em, Arial
// 0.716, Nimbus Sans 0.718 by their OS/2 tables): the heights here are the Liberation files',
// so a size made from them draws Liberation's capitals as tall as asked and Arial's 4 % taller,
// at the same width.

#include <cstdint>
#include <string_view>

namespace qm {

enum class FaceDesign : std::uint8_t { Sans, SansNarrow, Serif, Mono };

inline constexpr std::string_view SANS_FAMILY = "Arial";
inline constexpr std::string_view SANS_NARROW_FAMILY = "Arial Narrow";
inline constexpr std::string_view SERIF_FAMILY = "Times New Roman";
inline constexpr std::string_view MONO_FAMILY = "Courier New";

// A family as the element's font text names it, with its weight and slant; the design picks
// the measured advances.
struct TextFace {
    std::string_view family = SANS_FAMILY;
    FaceDesign design = FaceDesign::Sans;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextFace&, const TextFace&) = default;
};

TextFace make_face(FaceDesign design, bool bold, bool italic);

// Weight and slant a style gives besides its font's name: the TrueType flags of its extended
// data, or the |b1 |i1 of an MTEXT font switch.
struct FaceFlags {
    bool bold = false;
    bool italic = false;
};

// The face for a text style. `font` is its font file (STYLE group 3: "arial.ttf",
// "LiberationSans-Bold.ttf", "C:\Fonts\timesbi.ttf", "romans.shx", "txt") or a family name
// ("Times New Roman", "Arial Narrow"); `family` the family its extended data names, used when
// the file is none of the known faces. The name's weight and slant words (Bold, Italic,
// Oblique, the Windows file names' bd, i, bi) add to the flags.
// - Arial, Helvetica, Liberation Sans, Nimbus Sans, Arimo: Sans; their Narrow names: SansNarrow;
//   Times, Liberation Serif, Nimbus Roman, Tinos: Serif; Courier, Liberation Mono, Nimbus Mono,
//   Cousine, and any name with "mono": Mono.
// - SHX fonts (a .shx file, or a bare name such as txt, simplex, romans, isocp, italic): regular
//   Sans whatever the flags, as their strokes have no weight or slant the element can show.
// - Anything else, no font at all included: Sans (SansNarrow when named "Narrow" or
//   "Condensed") with the weight and slant its name and flags give.
// The big font (group 4) only covers Asian characters: it does not change the face.
TextFace choose_face(std::string_view font, std::string_view family = {}, FaceFlags flags = {});

// The font text's weight field: 50 regular, 75 bold.
inline constexpr int FONT_WEIGHT_NORMAL = 50;
inline constexpr int FONT_WEIGHT_BOLD = 75;
inline int font_weight(const TextFace& face) {
    return face.bold ? FONT_WEIGHT_BOLD : FONT_WEIGHT_NORMAL;
}

// Advance of one character in em. Characters the face lacks take a digit's advance, wide East
// Asian ones a full em, combining marks and control characters none, a tab four spaces.
double char_advance(const TextFace& face, char32_t code_point);

// Advance of a UTF-8 text in em: of its widest line, as the editor draws a line feed as a new
// line. Malformed bytes count as one lacking character each.
double text_advance(const TextFace& face, std::string_view text_utf8);

// Heights of the face in em; descenders are negative.
struct FaceHeights {
    double cap_height = 0;     // OS/2 sCapHeight: the tops of flat capitals
    double x_height = 0;       // OS/2 sxHeight
    double ascender = 0;       // OS/2 sTypoAscender: the design's ascent
    double descender = 0;      // OS/2 sTypoDescender: the design's descent
    double line_ascender = 0;  // hhea: the line box the editor stacks lines in
    double line_descender = 0; // hhea
    double line_gap = 0;       // hhea
};
FaceHeights face_heights(const TextFace& face);

// The em (in the units of cap_height) whose capitals are cap_height tall.
double em_for_cap_height(const TextFace& face, double cap_height);

// The width of a text whose capitals are cap_height tall, in the units of cap_height.
double text_width(const TextFace& face, std::string_view text_utf8, double cap_height);

// The font text's point size for an em in element units: the editor draws a point as 4/3 of a
// unit at its 100 %.
inline double points_for_em(double em_units) {
    return em_units * 0.75;
}

} // namespace qm
