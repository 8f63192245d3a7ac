/*
 * Checks which face is chosen for a drawing's font and how wide text is in it. The first test maps
 * font file names, family names and flags to one of a few families with weight and slant. The
 * others measure text in the chosen faces, comparing advances in ems and widths at a given capital
 * height with fixed figures, and cover characters that need a substitute width.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "entity_writer/text_face.h"

using namespace qm;

namespace {

// The first three fields are the arguments of choose_face, the rest the face it must return. The
// views point at string literals, so they stay valid.
struct FaceCase {
    std::string_view font;
    std::string_view family;
    FaceFlags flags;
    std::string_view expected_family;
    bool bold;
    bool italic;
};

TEST(TextFace, StyleFontsNameTheFamiliesWhoseWidthsAreCarried) {
    const FaceFlags none;
    // Used with a stroke font, to show that the flags are ignored there.
    const FaceFlags bold_italic{true, true};
    // The font's name is matched without its folder, in any letter case. A recognised outline font
    // decides the family, and the family argument counts when the font is empty or unknown, as
    // with isocpeur. Bold and italic come from the name or the flags. Parts of a name must not
    // mislead: "Monotype Corsiva" is not monospaced, and a bare "italic" is a stroke font, not a
    // slant.
    const FaceCase cases[] = {
        {"LiberationSans-Regular.ttf", "", none, "Arial", false, false},
        {"arial.ttf", "", none, "Arial", false, false},
        {"arialbd.ttf", "", none, "Arial", true, false},
        {"C:\\WINDOWS\\Fonts\\ARIALBI.TTF", "", none, "Arial", true, true},
        {"NimbusSans-Italic.otf", "", none, "Arial", false, true},
        {"Arial", "", FaceFlags{true, false}, "Arial", true, false},
        {"arialn.ttf", "", none, "Arial Narrow", false, false},
        {"arialnb.ttf", "", none, "Arial Narrow", true, false},
        {"LiberationSansNarrow-Bold.ttf", "", none, "Arial Narrow", true, false},
        {"NimbusSansNarrow-BoldOblique.otf", "", none, "Arial Narrow", true, true},
        {"times.ttf", "", none, "Times New Roman", false, false},
        {"timesbi.ttf", "", none, "Times New Roman", true, true},
        {"LiberationSerif-Italic.ttf", "", none, "Times New Roman", false, true},
        {"Times New Roman", "", none, "Times New Roman", false, false},
        {"cour.ttf", "", none, "Courier New", false, false},
        {"LiberationMono-Bold.ttf", "", none, "Courier New", true, false},
        {"DejaVuSansMono.ttf", "", none, "Courier New", false, false},
        // No family of their own: the sans design with the name's weight, slant and width.
        {"OpenSans-Bold.ttf", "", none, "Arial", true, false},
        {"DejaVuSans.ttf", "", none, "Arial", false, false},
        {"DejaVuSans-BoldOblique.ttf", "", none, "Arial", true, true},
        {"RobotoCondensed-Regular.ttf", "", none, "Arial Narrow", false, false},
        {"tahomabd.ttf", "", none, "Arial", true, false},
        {"Monotype Corsiva", "", none, "Arial", false, false},
        {"isocpeur.ttf", "Times New Roman", none, "Times New Roman", false, false},
        {"", "Arial Narrow", FaceFlags{false, true}, "Arial Narrow", false, true},
        {"", "", none, "Arial", false, false},
        // Stroke fonts: one regular sans, whatever their names or flags say.
        {"txt", "", bold_italic, "Arial", false, false},
        {"TXT.SHX", "", none, "Arial", false, false},
        {"italic", "", none, "Arial", false, false},
        {"italic.shx", "", none, "Arial", false, false},
        {"monotxt", "", none, "Arial", false, false},
        {"romans.shx", "Times New Roman", none, "Arial", false, false},
        {"/fonts/isocp.shx", "", none, "Arial", false, false},
        {"myfont.shx", "", none, "Arial", false, false},
    };
    for (const auto& c : cases) {
        const TextFace face = choose_face(c.font, c.family, c.flags);
        // The views are copied into strings because they can't be joined with + directly.
        SCOPED_TRACE(std::string(c.font) + " / " + std::string(c.family));
        EXPECT_EQ(face.family, c.expected_family);
        EXPECT_EQ(face.bold, c.bold);
        EXPECT_EQ(face.italic, c.italic);
    }
}

// Figures from the font files themselves (tools/gen_text_metrics.py --check).
TEST(TextFace, WidthsAreTheFontFilesAdvances) {
    const TextFace sans = choose_face("arial.ttf");
    const TextFace narrow = choose_face("arialn.ttf");
    // An advance is measured in ems, so it doesn't depend on the text height. text_width scales it
    // so that capitals reach the height: 4.03125 * 2.5 * 2048 / 1409 is about 14.6487.
    EXPECT_NEAR(text_advance(sans, "3~ 400 V"), 4.031250, 1e-6);
    EXPECT_NEAR(text_width(sans, "3~ 400 V", 2.5), 14.648687, 1e-6);
    EXPECT_NEAR(text_width(sans, "24 V=", 2.5), 9.597232, 1e-6);
    EXPECT_NEAR(text_width(narrow, "3~ 400 V", 2.5), 12.013840, 1e-6);
    EXPECT_NEAR(text_advance(choose_face("times.ttf"), "3~ 400 V"), 3.763184, 1e-6);
    // In a monospaced face every character here has the same advance, so eight of them give 8 *
    // 1229 / 2048 = 4.800781.
    EXPECT_NEAR(text_advance(choose_face("courbi.ttf"), "3~ 400 V"), 4.800781, 1e-6);
    // Latin-1, Greek, Cyrillic and symbols, in the faces whose advances differ there.
    EXPECT_NEAR(text_advance(choose_face("arialbd.ttf"), "Ø 12 ±0,1 mm"), 6.440918, 1e-6);
    EXPECT_NEAR(text_advance(sans, "Ω µF"), 2.212402, 1e-6);
    EXPECT_NEAR(text_advance(choose_face("arialbi.ttf"), "Łódź €5 αβγ Жж"), 7.738770, 1e-6);
    EXPECT_NEAR(text_advance(narrow, "Łódź €5 αβγ Жж"), 6.045410, 1e-6);

    const std::string_view letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Over all letters and digits the narrow face is about 0.82 times as wide as the sans one,
    // which shows that it has narrower advances of its own.
    EXPECT_NEAR(text_advance(narrow, letters) / text_advance(sans, letters), 0.82, 0.002);

    // Capitals as tall as the height: Liberation Sans's capitals are 1409 of 2048 units.
    EXPECT_DOUBLE_EQ(face_heights(sans).cap_height, 1409.0 / 2048);
    // The inverse of the capital ratio: capitals 2.5 high need an em of about 3.634.
    EXPECT_DOUBLE_EQ(em_for_cap_height(sans, 2.5), 2.5 * 2048 / 1409);
    // Depths below the baseline are negative, so code that adds up a line's height must subtract
    // the descender.
    EXPECT_LT(face_heights(sans).descender, 0);
}

TEST(TextFace, CharactersWithoutAGlyphOfTheirOwn) {
    const TextFace sans;
    // The width of a digit stands in for a character the face lacks, and for a byte that is not
    // valid UTF-8.
    const double digit = char_advance(sans, '0');
    EXPECT_DOUBLE_EQ(text_advance(sans, "\xE2\x8C\x80"), digit); // U+2300, which it lacks
    EXPECT_DOUBLE_EQ(text_advance(sans, "\xFF"), digit);         // a malformed byte
    EXPECT_DOUBLE_EQ(text_advance(sans, "\xE4\xB8\xAD"), 1.0);   // wide: a full em
    // The combining accent adds no width of its own, so the pair is as wide as the plain letter.
    EXPECT_DOUBLE_EQ(text_advance(sans, "e\xCC\x81"), char_advance(sans, 'e'));
    // A tab counts as four spaces, wherever it stands in this line.
    EXPECT_DOUBLE_EQ(text_advance(sans, "a\tb"), text_advance(sans, "a    b"));
    // Text of several lines is as wide as its widest line, not the sum: here the middle one
    // decides.
    EXPECT_DOUBLE_EQ(text_advance(sans, "13\n3~ 400 V\n24"), text_advance(sans, "3~ 400 V"));
    EXPECT_DOUBLE_EQ(text_advance(sans, ""), 0);
}

} // namespace
