// The fields the shape, text and solid writers read, as the reader fills them from a drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "dxf/reader.h"
#include "reader_helpers.h"
#include "test_support.h"

using namespace qm;
using namespace qm::test;

// Each entity here is a bare type with no groups, so every value checked is one the reader
// supplied itself. The next tests show that a written group replaces these defaults.
TEST(ShapeFields, DefaultsOfOmittedGroups) {
    dxf::DxfDrawing d = load_dxf(entities_dxf(
        {{0, "LINE"}, {0, "CIRCLE"}, {0, "ARC"}, {0, "ELLIPSE"}, {0, "TEXT"}, {0, "SOLID"}}));
    ASSERT_EQ(d.entities.size(), 6u);
    const auto& line = std::get<dxf::LineFields>(d.entities[0].fields);
    EXPECT_EQ(line.x1, 0);
    EXPECT_EQ(line.y2, 0);
    EXPECT_EQ(line.thickness, 0);
    const auto& circle = std::get<dxf::CircleFields>(d.entities[1].fields);
    EXPECT_EQ(circle.radius, 0);
    const auto& arc = std::get<dxf::ArcFields>(d.entities[2].fields);
    EXPECT_EQ(arc.start_angle, 0);
    // The end angle defaults to 360 rather than 0, so an arc without angles is a full turn and not
    // an empty one.
    EXPECT_EQ(arc.end_angle, 360);
    const auto& ellipse = std::get<dxf::EllipseFields>(d.entities[3].fields);
    EXPECT_EQ(ellipse.x, 0);
    // With the major axis reaching 1 along x and a ratio of 1, an ellipse without groups has the
    // shape of a unit circle, not a degenerate one.
    EXPECT_EQ(ellipse.major_x, 1);
    EXPECT_EQ(ellipse.ratio, 1);
    const auto& text = std::get<dxf::TextFields>(d.entities[4].fields);
    EXPECT_EQ(text.height, 1);
    EXPECT_EQ(text.rotation, 0);
    EXPECT_EQ(text.true_color, 0);
    EXPECT_EQ(text.value, "");
    // This capitalised name stands only for an absent code 7. A name that is written keeps its own
    // case, and an empty one stays empty, as the tests below check.
    EXPECT_EQ(text.style, "STANDARD");
    const auto& solid = std::get<dxf::SolidFields>(d.entities[5].fields);
    EXPECT_EQ(solid.corners[3].x, 0);
    EXPECT_EQ(solid.corners[3].y, 0);
    EXPECT_EQ(solid.thickness, 0);
}

// Single-valued fields are overwritten by each further pair with their code. That differs from a
// polyline, where another 10 begins another vertex.
TEST(ShapeFields, LastOfARepeatedGroupWins) {
    dxf::DxfDrawing d = load_dxf(entities_dxf({{0, "LINE"},
                                               {10, "1"},
                                               {10, "2"},
                                               {39, "0.3"},
                                               {39, "0.7"},
                                               {0, "TEXT"},
                                               {1, "first"},
                                               {1, "second"},
                                               {7, "ROMANS"},
                                               {7, "Standard"},
                                               {420, "255"},
                                               {420, "65280"},
                                               {0, "ARC"},
                                               {51, "10"},
                                               {51, "20"}}));
    ASSERT_EQ(d.entities.size(), 3u);
    const auto& line = std::get<dxf::LineFields>(d.entities[0].fields);
    EXPECT_EQ(line.x1, 2);
    // EXPECT_EQ compares doubles exactly, so the text 0.7 has to parse to the same double as the
    // literal.
    EXPECT_EQ(line.thickness, 0.7);
    const auto& text = std::get<dxf::TextFields>(d.entities[1].fields);
    EXPECT_EQ(text.value, "second");
    EXPECT_EQ(text.style, "Standard");
    // True colours are 24-bit RGB numbers: 65280 is 0x00FF00, green, and has replaced 255, which
    // is 0x0000FF, blue.
    EXPECT_EQ(text.true_color, 65280);
    EXPECT_EQ(std::get<dxf::ArcFields>(d.entities[2].fields).end_angle, 20);
}

TEST(ShapeFields, GroupCodesOfEachField) {
    // Groups the writers do not read are mixed in: Z values, the ellipse's 21, 41 and 42, the
    // text's alignment point, oblique angle and colour index.
    Pairs groups;
    auto add = [&](Pairs entity) { groups.insert(groups.end(), entity.begin(), entity.end()); };
    add({{0, "3DLINE"},
         {10, "1"},
         {20, "2"},
         {30, "9"},
         {11, "3"},
         {21, "4"},
         {31, "9"},
         {39, "5"}});
    add({{0, "ELLIPSE"},
         {10, "1"},
         {20, "2"},
         {11, "3"},
         {21, "4"},
         {40, "0.5"},
         {41, "1"},
         {42, "2"}});
    add({{0, "TEXT"},
         {10, "1"},
         {20, "2"},
         {11, "7"},
         {21, "8"},
         {40, "3"},
         {50, "45"},
         {51, "15"},
         {7, ""},
         {420, "-1"},
         {62, "1"}});
    add({{0, "SOLID"},
         {10, "1"},
         {20, "2"},
         {11, "3"},
         {21, "4"},
         {12, "5"},
         {22, "6"},
         {13, "7"},
         {23, "8"},
         {33, "9"},
         {39, "0.5"}});
    dxf::DxfDrawing d = load_dxf(entities_dxf(groups));
    ASSERT_EQ(d.entities.size(), 4u);
    // 3DLINE has no type of its own: it is read as a Line, with the same fields.
    EXPECT_EQ(d.entities[0].type(), dxf::EntityType::Line);
    const auto& line = std::get<dxf::LineFields>(d.entities[0].fields);
    EXPECT_EQ(line.x1, 1);
    EXPECT_EQ(line.y1, 2);
    EXPECT_EQ(line.x2, 3);
    EXPECT_EQ(line.y2, 4);
    EXPECT_EQ(line.thickness, 5);
    const auto& ellipse = std::get<dxf::EllipseFields>(d.entities[1].fields);
    EXPECT_EQ(ellipse.x, 1);
    EXPECT_EQ(ellipse.y, 2);
    EXPECT_EQ(ellipse.major_x, 3);
    EXPECT_EQ(ellipse.ratio, 0.5);
    const auto& text = std::get<dxf::TextFields>(d.entities[2].fields);
    EXPECT_EQ(text.x, 1);
    EXPECT_EQ(text.y, 2);
    EXPECT_EQ(text.height, 3);
    // The rotation comes from 50; the 15 in code 51 is the oblique angle and must not replace it.
    EXPECT_EQ(text.rotation, 45);
    // Code 7 was given with an empty value, which counts as given: the default style name must not
    // come back.
    EXPECT_EQ(text.style, "");
    EXPECT_EQ(text.true_color, -1);
    const auto& solid = std::get<dxf::SolidFields>(d.entities[3].fields);
    // Corner i takes its x from code 10+i and its y from 20+i. The values were numbered 1 to 8 in
    // that order, so corner 3 must be (7, 8), and the Z value 9 may turn up nowhere.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(solid.corners[i].x, 2 * i + 1);
        EXPECT_EQ(solid.corners[i].y, 2 * i + 2);
    }
    EXPECT_EQ(solid.thickness, 0.5);
}

TEST(ShapeFields, PolylineWidthsPerVertexWithTheirDefaults) {
    dxf::DxfDrawing d = load_dxf(entities_dxf(
        {{0, "LWPOLYLINE"}, {43, "0.5"}, {10, "0"},     {20, "0"},       {10, "1"},
         {20, "0"},         {40, "2"},   {41, "3"},     {10, "2"},       {20, "0"},
         {0, "LWPOLYLINE"}, {43, "0.5"}, {10, "0"},     {20, "0"},       {0, "POLYLINE"},
         {40, "1"},         {41, "2"},   {0, "VERTEX"}, {10, "0"},       {0, "VERTEX"},
         {10, "1"},         {40, "4"},   {0, "SEQEND"}, {0, "POLYLINE"}, {0, "VERTEX"},
         {10, "0"},         {40, "0"},   {0, "SEQEND"}}));
    // VERTEX and SEQEND records are folded into their POLYLINE, so they don't count as entities.
    ASSERT_EQ(d.entities.size(), 4u);
    const auto& lw = std::get<dxf::LwPolylineFields>(d.entities[0].fields);
    EXPECT_EQ(lw.constant_width, 0.5);
    // Widths as far as the last vertex that gives one, then every vertex.
    ASSERT_EQ(lw.widths.size(), 3u);
    // A vertex without its own width gets 0 here, not the constant width 0.5, which stays in its
    // own field. Vertex 2 is padded the same way, so that widths can be indexed like the vertices.
    EXPECT_EQ(lw.widths[0].x, 0);
    EXPECT_EQ(lw.widths[1].x, 2);
    EXPECT_EQ(lw.widths[1].y, 3);
    EXPECT_EQ(lw.widths[2].y, 0);
    // Code 43 alone creates no per-vertex widths.
    EXPECT_TRUE(std::get<dxf::LwPolylineFields>(d.entities[1].fields).widths.empty());
    // A VERTEX without its own width takes the POLYLINE's.
    const auto& poly = std::get<dxf::PolylineFields>(d.entities[2].fields);
    ASSERT_EQ(poly.widths.size(), 2u);
    EXPECT_EQ(poly.widths[0].x, 1);
    EXPECT_EQ(poly.widths[0].y, 2);
    // Start and end width fall back separately: this vertex gives only a 40, so its start is 4
    // while its end is still the POLYLINE's 41, which is 2.
    EXPECT_EQ(poly.widths[1].x, 4);
    EXPECT_EQ(poly.widths[1].y, 2);
    // The only width written is a 0, and a polyline whose widths are all zero keeps an empty list,
    // just as if none had been given.
    EXPECT_TRUE(std::get<dxf::PolylineFields>(d.entities[3].fields).widths.empty());
}

// Overrides sit in the extended data of the application ACAD, in braces after DSTYLE, as pairs: a
// 1070 names the dimension variable and the 1040 after it gives its value. So 41 then 3 sets the
// arrow size, and 40 then 2 the scale. The second LEADER has the same kind of pair under another
// application, where it means nothing to the reader.
TEST(ShapeFields, LeaderArrowSizeFromItsDimensionStyleOverrides) {
    dxf::DxfDrawing d = load_dxf(entities_dxf({{0, "LEADER"},
                                               {75, "1"},
                                               {1001, "ACAD"},
                                               {1000, "DSTYLE"},
                                               {1002, "{"},
                                               {1070, "41"},
                                               {1040, "3"},
                                               {1070, "40"},
                                               {1040, "2"},
                                               {1002, "}"},
                                               {0, "LEADER"},
                                               {1001, "OTHER"},
                                               {1000, "x"},
                                               {1070, "41"},
                                               {1040, "3"}}));
    ASSERT_EQ(d.entities.size(), 2u);
    const auto& styled = std::get<dxf::LeaderFields>(d.entities[0].fields);
    EXPECT_EQ(styled.hookline, 1);
    EXPECT_EQ(styled.arrow_size, 3);
    EXPECT_EQ(styled.dim_scale, 2);
    const auto& plain = std::get<dxf::LeaderFields>(d.entities[1].fields);
    // NaN marks a value that was not overridden, which keeps it apart from a written 0. It never
    // equals itself, hence isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(plain.arrow_size));
    EXPECT_TRUE(std::isnan(plain.dim_scale));
}

// The marker strings ending in a brace open nested parts, and a code's meaning depends on the part
// it stands in. Code 10 is the base point in the context data, a vertex inside LEADER_LINE and the
// landing point in the enclosing LEADER. Each closing brace has its own code: 305 for the line,
// 303 for the leader, 301 for the context.
TEST(ShapeFields, MultileaderPartsGiveTheirGroupsTheirOwnMeanings) {
    dxf::DxfDrawing d = load_dxf(entities_dxf({{0, "MULTILEADER"}, {300, "CONTEXT_DATA{"},
                                               {10, "99"}, // the content's base point
                                               {41, "2.5"},        {140, "4"},
                                               {290, "1"},         {304, "Note"},
                                               {12, "10"},         {22, "5"},
                                               {302, "LEADER{"},   {304, "LEADER_LINE{"},
                                               {10, "-10"},        {20, "-10"},
                                               {10, "-2"},         {20, "-12"},
                                               {305, "}"},         {290, "1"},
                                               {10, "0"},          {20, "3.75"},
                                               {11, "1"},          {21, "0"},
                                               {40, "8"},          {303, "}"},
                                               {301, "}"},         {170, "2"},
                                               {41, "7"}, // the style's dogleg length
                                               {172, "2"}}));
    ASSERT_EQ(d.entities.size(), 1u);
    const auto& m = std::get<dxf::MultileaderFields>(d.entities[0].fields);
    // Code 304 carries both the text and the LEADER_LINE marker, and the marker must not overwrite
    // the text.
    EXPECT_EQ(m.text, "Note");
    EXPECT_EQ(m.text_x, 10);
    // Taken from the 41 inside the context data; the 41 with 7 comes after the context has closed
    // and must leave it alone.
    EXPECT_EQ(m.text_height, 2.5);
    EXPECT_EQ(m.arrow_size, 4);
    EXPECT_EQ(m.line_type, 2);
    ASSERT_EQ(m.lines.size(), 1u);
    // The lines share one vertex array, and each holds the index of its first vertex and a count.
    // A count of 2 shows that neither the base point nor the landing point was taken for a vertex.
    ASSERT_EQ(m.lines[0].count, 2u);
    EXPECT_EQ(m.vertices[m.lines[0].first + 1].y, -12);
    EXPECT_TRUE(m.lines[0].has_landing);
    EXPECT_EQ(m.lines[0].landing.y, 3.75);
    // The leader's own code 40 gives this length, not the style's 7.
    EXPECT_EQ(m.lines[0].dogleg_length, 8);
}
