/*
 * Lays out marked-up text with layout_mtext and checks the fragments it returns, with their
 * position, size, face, colour and column, and the rules drawn beside them. Y grows upwards and a
 * fragment's y is its baseline, so with top attachment the first line's capitals top at 0 and its
 * baseline lies one height below. Expected widths are computed from the face's advances through
 * width_of, which keeps the tests in step with the font metrics. The last three tests turn to the
 * parsing: which text each code leaves, and whether cut-off, extreme or pseudo-random input still
 * gives finite positions.
 */
#include "entity_writer/mtext_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {
namespace {

// The face expected for text that names no font.
const TextFace SANS = make_face(FaceDesign::Sans, false, false);

// Height means the height of the capitals, so it is converted to an em size before it scales the
// advance.
double width_of(const TextFace& face, std::string_view text, double height) {
    return text_advance(face, text) * em_for_cap_height(face, height);
}

// Returns the first fragment whose text matches exactly, or null. The pointer leads into the
// layout, which therefore has to outlive it.
const MtextFragment* find(const MtextLayout& layout, std::string_view text) {
    for (const auto& f : layout.fragments)
        if (f.text == text) return &f;
    return nullptr;
}

TEST(MtextLayout, StacksPartsAtSeventyPercentAboutTheMiddleOfTheCapitals) {
    struct Case {
        const char* text;
        size_t rules;
        bool upper_above; // numerator over denominator, or before it on a diagonal
    };
    // The slash and the hash draw a rule, the caret does not. The space after the caret is not
    // part of the lower text, which is looked up below as a bare "2".
    for (const Case& c :
         {Case{"\\S1/2;", 1, true}, Case{"\\S1^ 2;", 0, true}, Case{"\\S1#2;", 1, false}}) {
        const MtextLayout layout = layout_mtext({.text = c.text, .height = 2});
        ASSERT_EQ(layout.line_count, 1) << c.text;
        const MtextFragment* upper = find(layout, "1");
        const MtextFragment* lower = find(layout, "2");
        ASSERT_TRUE(upper && lower) << c.text;
        // 70% of the height 2.
        EXPECT_DOUBLE_EQ(upper->height, 1.4) << c.text;
        EXPECT_DOUBLE_EQ(lower->height, 1.4) << c.text;
        EXPECT_EQ(layout.rules.size(), c.rules) << c.text;
        // The first line's capitals top at 0: its middle is at -1, and the pair is symmetric
        // about it.
        const double middle = -1;
        // Capitals of height 2 reach from 0 down to the baseline at -2, hence the middle at -1.
        // The average is taken between the top of the upper part and the baseline of the lower
        // one.
        EXPECT_NEAR((upper->y + upper->height + lower->y) / 2, middle, 1e-9) << c.text;
        if (c.upper_above) {
            // Strictly greater: the upper part's baseline must clear the top of the lower part,
            // leaving room for the bar.
            EXPECT_GT(upper->y, lower->y + lower->height) << c.text;
            EXPECT_DOUBLE_EQ(upper->x, lower->x) << c.text; // same width, same place
        } else {
            EXPECT_GT(lower->x, upper->x + upper->width) << c.text;
        }
    }
    const MtextLayout bar = layout_mtext({.text = "\\S1/2;", .height = 2});
    // Equal ends make the bar level, and -1 puts it in the middle of the capitals.
    EXPECT_DOUBLE_EQ(bar.rules[0].y1, -1);
    EXPECT_DOUBLE_EQ(bar.rules[0].y2, -1);
}

TEST(MtextLayout, BoldRunNamesTheBoldFaceOnTheSameBaseline) {
    // The braces limit the font change to M, so c must return to the regular face.
    const MtextLayout layout = layout_mtext({.text = "a{\\fArial|b1;M}c", .height = 2.5});
    ASSERT_EQ(layout.fragments.size(), 3u);
    // The array holds copies of the fragments, and the reference keeps it alive for the rest of
    // the test, so taking their addresses below is valid.
    const auto& [a, m, c] =
        std::array{layout.fragments[0], layout.fragments[1], layout.fragments[2]};
    EXPECT_FALSE(a.face.bold);
    EXPECT_TRUE(m.face.bold);
    EXPECT_FALSE(c.face.bold);
    EXPECT_EQ(m.face.family, SANS_FAMILY);
    for (const auto* f : {&a, &m, &c}) {
        EXPECT_DOUBLE_EQ(f->y, -2.5);
        EXPECT_DOUBLE_EQ(f->height, 2.5);
    }
    // Runs follow one another by their advances, and M has to be measured in the bold face or c
    // would start in the wrong place.
    EXPECT_DOUBLE_EQ(m.x, width_of(SANS, "a", 2.5));
    EXPECT_DOUBLE_EQ(m.width, width_of(make_face(FaceDesign::Sans, true, false), "M", 2.5));
    EXPECT_DOUBLE_EQ(c.x, m.x + m.width);
    // Italic by the flag, the family by the face chooser.
    const MtextLayout serif = layout_mtext({.text = "\\fTimes New Roman|b0|i1;x"});
    ASSERT_EQ(serif.fragments.size(), 1u);
    EXPECT_EQ(serif.fragments[0].face, make_face(FaceDesign::Serif, false, true));
}

TEST(MtextLayout, WrapsAtTheBoxWidthByTheFaceAdvances) {
    const std::string words = "one two three four five six seven";
    const MtextLayout layout = layout_mtext({.text = words, .height = 1, .width = 8});
    const std::vector<std::string> lines = mtext_line_texts(layout);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (size_t k = 0; k < lines.size(); ++k) {
        // Checked from both sides: the line fits into 8, and with the next line's first word added
        // it would not. Together these make the wrapping greedy, with no line broken too early.
        EXPECT_LE(width_of(SANS, lines[k], 1), 8) << lines[k];
        if (k + 1 < lines.size()) {
            // The next line's first word would not have fitted.
            const std::string next = lines[k + 1].substr(0, lines[k + 1].find(' '));
            EXPECT_GT(width_of(SANS, lines[k] + " " + next, 1), 8) << lines[k];
        }
        joined += (k ? " " : "") + lines[k];
    }
    // A wrap uses up the one space it replaces and loses no other character.
    EXPECT_EQ(joined, words);
    // Lines at 5/3 of the height, the first capitals topping at the insertion point.
    for (const auto& f : layout.fragments) EXPECT_DOUBLE_EQ(f.y, -1 - 5.0 / 3.0 * f.line);
}

TEST(MtextLayout, LineSpacingAtLeastGrowsWithTallLinesExactlyDoesNot) {
    const std::string text = "a\\P{\\H3x;B}\\Pc";
    const MtextLayout at_least =
        layout_mtext({.text = text, .height = 1, .spacing_style = 1, .spacing_factor = 1.5});
    const MtextLayout exactly =
        layout_mtext({.text = text, .height = 1, .spacing_style = 2, .spacing_factor = 1.5});
    ASSERT_EQ(at_least.fragments.size(), 3u);
    ASSERT_EQ(exactly.fragments.size(), 3u);
    // The line step is 5/3 × 1.5 = 2.5 times a height. With "at least" the tall line counts with
    // its own height 3, so its baseline is at -1 - 7.5 = -8.5, and the next line goes back to a
    // step of 2.5, at -11.
    EXPECT_DOUBLE_EQ(at_least.fragments[1].y, -1 - 2.5 * 3);
    EXPECT_DOUBLE_EQ(at_least.fragments[2].y, -1 - 2.5 * 3 - 2.5);
    // With "exactly" the step stays 2.5 whatever the line holds: -3.5, then -6.
    EXPECT_DOUBLE_EQ(exactly.fragments[1].y, -1 - 2.5);
    EXPECT_DOUBLE_EQ(exactly.fragments[2].y, -1 - 5.0);
}

TEST(MtextLayout, ColumnsSideBySideWithTheirGutter) {
    // Static: three columns by column breaks; dynamic: by the columns' heights.
    const MtextLayout fixed = layout_mtext({.text = "one\\Ntwo\\Nthree",
                                            .height = 2,
                                            .width = 20,
                                            .column_type = 1,
                                            .column_count = 3,
                                            .column_width = 20,
                                            .column_gutter = 2,
                                            .defined_height = 30});
    EXPECT_EQ(fixed.column_count, 3);
    ASSERT_EQ(fixed.fragments.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        // Columns repeat at width plus gutter, 20 + 2 = 22, and each break starts again at the top
        // baseline.
        EXPECT_DOUBLE_EQ(fixed.fragments[k].x, 22.0 * static_cast<double>(k));
        EXPECT_DOUBLE_EQ(fixed.fragments[k].y, -2);
        EXPECT_EQ(fixed.fragments[k].column, static_cast<int>(k));
    }
    MtextParams reversed{.text = "one\\Ntwo",
                         .height = 2,
                         .width = 20,
                         .column_type = 1,
                         .column_count = 3,
                         .column_width = 20,
                         .column_gutter = 2};
    reversed.column_reversed = true;
    const MtextLayout leftwards = layout_mtext(reversed);
    ASSERT_EQ(leftwards.fragments.size(), 2u);
    // Reversed columns fill from the right. All three are counted although the text fills two, so
    // the first one starts at 2 × 22 = 44.
    EXPECT_DOUBLE_EQ(leftwards.fragments[0].x, 44);
    EXPECT_DOUBLE_EQ(leftwards.fragments[1].x, 22);
    const std::array<double, 3> heights{4, 4, 4};
    const MtextLayout flowing = layout_mtext({.text = "a\\Pb\\Pc\\Pd\\Pe\\Pf",
                                              .height = 1,
                                              .width = 10,
                                              .attachment = 2,
                                              .column_type = 2,
                                              .column_count = 3,
                                              .column_width = 10,
                                              .column_gutter = 1,
                                              .column_heights = heights});
    EXPECT_EQ(flowing.line_count, 6);
    EXPECT_EQ(flowing.column_count, 3); // two baselines 5/3 apart fit in 4, a third does not
    // Top centre: the three columns' box (32 wide) is centred on the insertion point.
    const MtextFragment* a = find(flowing, "a");
    const MtextFragment* f = find(flowing, "f");
    ASSERT_TRUE(a && f);
    // The box is 3 × 10 + 2 × 1 = 32 wide and runs from -16 to 16. Lines are centred within their
    // column, so the middle of a is half a column, 5, in from the left edge, and f mirrors it on
    // the right.
    EXPECT_NEAR(a->x + a->width / 2, -16 + 5, 1e-9);
    EXPECT_NEAR(f->x + f->width / 2, 16 - 5, 1e-9);
}

TEST(MtextLayout, CodesOfLooks) {
    // \W0.82 takes the narrow twin; \W0.5 also halves the size; \C and \c colour; \L draws
    // a line under the run; \Q is noted, not drawn; \T spreads letters apart.
    const MtextLayout layout = layout_mtext(
        {.text = "{\\W0.82;n}{\\W0.4;s}{\\C1;r}{\\c255;t}{\\Lu}{\\Q20;q}{\\T2;ab}", .height = 1});
    // Each run stands in its own braces, so a code cannot reach the next run, and each letter is
    // different so that find can pick it out.
    const MtextFragment* n = find(layout, "n");
    const MtextFragment* s = find(layout, "s");
    ASSERT_TRUE(n && s);
    EXPECT_EQ(n->face.design, FaceDesign::SansNarrow);
    // At 0.82 the narrow face alone does the job and the height stays whole. At 0.4 it is not
    // enough, so the size drops as well.
    EXPECT_DOUBLE_EQ(n->height, 1);
    EXPECT_EQ(s->face.design, FaceDesign::SansNarrow);
    EXPECT_LT(s->height, 0.6);
    EXPECT_EQ(find(layout, "r")->color, (MtextColor{MtextColor::Kind::Aci, 1}));
    EXPECT_EQ(find(layout, "t")->color, (MtextColor{MtextColor::Kind::True, 255}));
    // The underline is the sole rule here: it spans exactly the width of its run and lies below
    // the baseline.
    ASSERT_EQ(layout.rules.size(), 1u);
    const MtextFragment* u = find(layout, "u");
    EXPECT_DOUBLE_EQ(layout.rules[0].x1, u->x);
    EXPECT_DOUBLE_EQ(layout.rules[0].x2, u->x + u->width);
    EXPECT_LT(layout.rules[0].y1, u->y);
    // The slant is reported for the layout as a whole, not per fragment.
    EXPECT_TRUE(layout.oblique);
    const MtextFragment* ta = find(layout, "a");
    const MtextFragment* tb = find(layout, "b");
    ASSERT_TRUE(ta && tb);
    // Spread letters come back as separate fragments, which is why a and b can be found one by
    // one. The factor 2 doubles the distance from one start to the next.
    EXPECT_NEAR(tb->x - ta->x, 2 * width_of(SANS, "a", 1), 1e-9);
}

TEST(MtextLayout, ParagraphCodesAlignAndIndent) {
    // Centred in a box of width 20 although attached top left; indents in heights (2), the
    // first line's added to the left one, the wrapping width narrowed by them.
    const MtextLayout centred = layout_mtext({.text = "\\pxqc;ab", .height = 2, .width = 20});
    ASSERT_EQ(centred.fragments.size(), 1u);
    // Half of the room left over in the box goes before the text.
    EXPECT_NEAR(centred.fragments[0].x, (20 - width_of(SANS, "ab", 2)) / 2, 1e-9);
    const MtextLayout indented =
        layout_mtext({.text = "\\pi1,l2,r3;aaaa aaaa", .height = 2, .width = 14});
    const std::vector<std::string> lines = mtext_line_texts(indented);
    ASSERT_EQ(lines.size(), 2u) << "the indents leave room for one word";
    ASSERT_EQ(indented.fragments.size(), 2u);
    // In units of the height 2: the left indent is 2 × 2 = 4, and the first line adds 1 × 2 to
    // reach 6. The right indent takes another 6, which leaves 2 and 4 of the box's 14 for the two
    // lines.
    EXPECT_DOUBLE_EQ(indented.fragments[0].x, 6);
    EXPECT_DOUBLE_EQ(indented.fragments[1].x, 4);
}

TEST(MtextLayout, HostileTextLaysOutWithoutFault) {
    // Empty text, a lone backslash, unbalanced braces, stacks without parts or end, zero, negative
    // and unreadable heights, huge factors, unfinished fonts, breaks with no text, and a bare
    // caret and percent signs.
    for (const char* text : {"", "\\", "{{{{", "}}}}", "\\S", "\\S/;", "\\H0;\\H-1;\\Hx;a",
                             "\\W1e300;w", "\\T0;\\T1e9;t", "\\f|b1|i", "\\P\\P\\N", "^", "%%"}) {
        // The box is almost without width and the dynamic columns have no heights, so wrapping and
        // column flow meet their limits together with the odd text.
        const MtextLayout layout = layout_mtext(
            {.text = text, .height = 1, .width = 1e-300, .column_type = 2, .column_width = 1});
        for (const auto& f : layout.fragments) {
            EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width)) << text;
            EXPECT_FALSE(f.text.empty()) << text;
        }
    }
}

// The text each code leaves, line by line: breaks, escapes, groups, codes of looks dropped
// from the text, the caret codes, the %% symbols, control characters, codes cut off by the end.
TEST(MtextLayout, EveryInlineCodeLeavesItsText) {
    struct Row {
        const char* text;
        const char* expected; // the lines joined by line feeds
    };
    // A number may end in x and a semicolon, both optional: in \W2xy the x belongs to the code and
    // y is text, while \Q takes no x, so the one after \Q1 remains, giving "yx". An unknown code
    // loses its backslash alone, as \yz shows, and a code cut off by the end takes its argument
    // with it. The literal with \x7f is split because a following b would be read as another hex
    // digit.
    const std::vector<Row> rows = {
        {"a\\Pb", "a\nb"},
        {"a\\Nb", "a\nb"},
        {"a\\Xb", "a\nb"},
        {"a^Jb", "a\nb"},
        {"a\nb", "a\nb"},
        {"a\\~b", "a\u00A0b"},
        {"\\\\ \\{ \\}", "\\ { }"},
        {"{a{b}c}", "abc"},
        {"}}a{{", "a"},
        {"\\fArial|b1|i0|c0|p34;x", "x"},
        {"\\FRomans;x", "x"},
        {"\\H2.5;x\\H2x;y\\H3z", "xyz"},
        {"\\W0.8;\\Q15;\\T1.2;x", "x"},
        {"\\W2x;\\W2xy\\Q1x", "yx"},
        {"\\A0;\\A1;\\A2;x", "x"},
        {"\\C1;\\c16711680;x\\C2y", "xy"},
        {"\\Lu\\l\\Oo\\o\\Kk\\k", "uok"},
        {"\\pxi-3,l4,r0,qc,t8;x", "x"},
        {"a^Ib", "a\tb"},
        {"a^Mb", "ab"},
        {"a^ b", "a^b"},
        {"x^2", "x^2"},
        {"a^", "a^"},
        {"a^Gb", "ab"},
        {"%%d%%P%%c %%%", "\u00B0\u00B1\u2300 %%%"},
        {"\\yz", "yz"},
        {"a\x01\r\x7f"
         "b",
         "ab"},
        {"a\\", "a"},
        {"a\\fArial", "a"},
        {"a\\pxi", "a"},
        {"a\\H", "a"},
        {"", ""},
        {"\\P", "\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const std::vector<std::string> lines =
            mtext_line_texts(layout_mtext({.text = row.text, .height = 1}));
        std::string joined;
        // Empty lines count too: a single \P gives two of them, joined to one line feed.
        for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
        EXPECT_EQ(joined, row.expected);
    }
}

TEST(MtextLayout, AnyBytesLayOut) {
    // Texts cut anywhere in a code, and bytes of every kind, under the sanitizers.
    const std::string alphabet = "\\{}^;%PNXSfFHWxcC/#^ ~01.e-a\xC3\xA9\x80\n";
    // A fixed seed gives the same texts on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, and the upper bits are used because the low bits of such a
    // generator repeat quickly.
    std::uint32_t state = 12345;
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Lengths go from 0 to 22 and round again, so empty text is included.
        for (int k = round % 23; k > 0; --k) {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % alphabet.size()];
        }
        const MtextLayout layout = layout_mtext({.text = text, .height = 1, .width = 2});
        for (const auto& f : layout.fragments)
            ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width)) << text;
    }
}

} // namespace
} // namespace qm
