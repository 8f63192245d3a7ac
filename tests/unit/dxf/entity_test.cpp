// What the reader keeps of each entity: each type's fields and defaults, and the common groups.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "read_values.h"
#include "reader_helpers.h"
#include "test_support.h"

namespace {

using namespace qm::dxf;
using qm::test::binary_dxf;
using qm::test::CodeWidth;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::Pairs;
using qm::test::text_dxf;

using qm::test::points;
using qm::test::values;

// One row of the table. The groups leave out the 0 group, since the loop builds it from the type,
// and check receives the single entity read back so that it can look at the fields of its own
// record.
struct TypeCase {
    const char* type;
    Pairs groups;
    EntityType expected;
    std::function<void(const DxfEntity&)> check;
};

// One entity of each type with every group its table names, each set to its own value.
TEST(FieldTables, EachGroupLandsInItsField) {
    // The values are whole numbers or binary fractions such as 0.25 and 0.75, so the checks can
    // compare doubles exactly. A new type needs a row whose values differ from the defaults, or a
    // group that was never read would still pass.
    const TypeCase cases[] = {
        {"LINE",
         {{10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {39, "5"}},
         EntityType::Line,
         [](const DxfEntity& e) {
             const auto& f = std::get<LineFields>(e.fields);
             EXPECT_EQ((std::vector<double>{f.x1, f.y1, f.x2, f.y2, f.thickness}),
                       (std::vector<double>{1, 2, 3, 4, 5}));
         }},
        {"ELLIPSE",
         {{10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {40, "0.5"}, {41, "0.25"}, {42, "3"}},
         EntityType::Ellipse,
         [](const DxfEntity& e) {
             const auto& f = std::get<EllipseFields>(e.fields);
             // Collecting the fields in a vector makes one comparison that prints both lists on
             // failure, so two swapped fields are easy to spot. The order here must follow the
             // expected list, not the order of the groups.
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.major_x, f.major_y, f.ratio,
                                            f.start_parameter, f.end_parameter}),
                       (std::vector<double>{1, 2, 3, 4, 0.5, 0.25, 3}));
         }},
        {"TEXT",
         {{10, "1"},
          {20, "2"},
          {11, "3"},
          {21, "4"},
          {40, "5"},
          {41, "0.75"},
          {50, "30"},
          {51, "15"},
          {71, "2"},
          {72, "4"},
          {73, "3"},
          {1, "words"},
          {7, "ROMAN"}},
         EntityType::Text,
         [](const DxfEntity& e) {
             const auto& f = std::get<TextFields>(e.fields);
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.x2, f.y2, f.height, f.width_factor,
                                            f.rotation, f.oblique}),
                       (std::vector<double>{1, 2, 3, 4, 5, 0.75, 30, 15}));
             EXPECT_EQ(f.generation, 2);
             EXPECT_EQ(f.horizontal, 4);
             EXPECT_EQ(f.vertical, 3);
             EXPECT_EQ(f.value, "words");
             EXPECT_EQ(f.style, "ROMAN");
         }},
        {"LWPOLYLINE",
         {{70, "1"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "4"}, {20, "0"}, {10, "4"}, {20, "3"}},
         EntityType::LwPolyline,
         [](const DxfEntity& e) {
             const auto& f = std::get<LwPolylineFields>(e.fields);
             EXPECT_EQ(f.flags, 1);
             EXPECT_EQ(points(f.vertices), (std::vector<Point2>{{0, 0}, {4, 0}, {4, 3}}));
             // A 42 belongs to the vertex begun by the 10 before it. Here it follows the first
             // vertex, so that one gets 1, a half circle, and the two later vertices without a 42
             // are filled with 0, which keeps the bulges in step with the vertices.
             EXPECT_EQ(values(f.bulges), (std::vector<double>{1, 0, 0}));
         }},
        {"SPLINE",
         {{70, "8"}, {71, "3"}, {11, "1"}, {21, "2"}, {11, "3"}, {21, "4"}, {11, "5"}},
         EntityType::Spline,
         [](const DxfEntity& e) {
             const auto& f = std::get<SplineFields>(e.fields);
             EXPECT_EQ(f.flags, 8);
             EXPECT_EQ(f.degree, 3);
             // The last 11 has no 21 to go with it, so x = 5 makes no point: three x values and
             // two y values give two fit points.
             EXPECT_EQ(points(f.fit_points), (std::vector<Point2>{{1, 2}, {3, 4}}));
         }},
        {"POINT",
         {{10, "1"}, {20, "2"}, {50, "45"}},
         EntityType::Point,
         [](const DxfEntity& e) {
             const auto& f = std::get<PointFields>(e.fields);
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.angle}), (std::vector<double>{1, 2, 45}));
         }},
        {"TRACE",
         {{10, "1"},
          {20, "2"},
          {11, "3"},
          {21, "4"},
          {12, "5"},
          {22, "6"},
          {13, "7"},
          {23, "8"},
          {39, "9"}},
         EntityType::Trace,
         [](const DxfEntity& e) {
             const auto& f = std::get<TraceFields>(e.fields);
             // Corners keep the order of their codes: 10/20, 11/21, 12/22, then 13/23. The reader
             // does not rearrange them into an outline.
             EXPECT_EQ(points(f.corners), (std::vector<Point2>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
             EXPECT_EQ(f.thickness, 9);
         }},
        {"3DFACE",
         {{10, "1"},
          {20, "2"},
          {11, "3"},
          {21, "4"},
          {12, "5"},
          {22, "6"},
          {13, "7"},
          {23, "8"},
          {70, "5"}},
         EntityType::Face3d,
         [](const DxfEntity& e) {
             const auto& f = std::get<Face3dFields>(e.fields);
             EXPECT_EQ(points(f.corners), (std::vector<Point2>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
             // The value is a bit mask stored whole: 5 is 1 + 4, which marks the first and the
             // third edge.
             EXPECT_EQ(f.invisible_edges, 5);
         }},
        {"INSERT",
         {{2, "DOOR"},
          {10, "1"},
          {20, "2"},
          {41, "3"},
          {42, "-4"},
          {43, "5"},
          {50, "90"},
          {70, "2"},
          {71, "3"},
          {44, "6"},
          {45, "7"}},
         EntityType::Insert,
         [](const DxfEntity& e) {
             const auto& f = std::get<InsertFields>(e.fields);
             EXPECT_EQ(f.block, "DOOR");
             // Codes 41 to 43 are the scales and 44 and 45 the column and row spacing, so the
             // spacings 6 and 7 come last here. The negative y scale, a mirrored block, must keep
             // its sign.
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.x_scale, f.y_scale, f.z_scale, f.rotation,
                                            f.column_spacing, f.row_spacing}),
                       (std::vector<double>{1, 2, 3, -4, 5, 90, 6, 7}));
             EXPECT_EQ(f.columns, 2);
             EXPECT_EQ(f.rows, 3);
             // No attribute entity follows the INSERT in this drawing, so there is nothing to
             // attach to it.
             EXPECT_TRUE(f.attributes.empty());
         }},
        {"ATTDEF",
         {{1, "default"},
          {2, "TAG"},
          {3, "prompt"},
          {10, "1"},
          {20, "2"},
          {11, "3"},
          {21, "4"},
          {40, "5"},
          {50, "6"},
          {70, "2"},
          {72, "1"},
          {73, "9"},
          {74, "3"}},
         EntityType::Attdef,
         [](const DxfEntity& e) {
             const auto& f = std::get<AttribFields>(e.fields);
             EXPECT_EQ(f.value, "default");
             EXPECT_EQ(f.tag, "TAG");
             // The second point, from 11 and 21, is not a direct member of the record but is
             // reached through extras().
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.extras().x2, f.extras().y2, f.height,
                                            f.rotation}),
                       (std::vector<double>{1, 2, 3, 4, 5, 6}));
             EXPECT_EQ(f.flags, 2);
             EXPECT_EQ(f.horizontal, 1);
             EXPECT_EQ(f.vertical, 3); // 74; 73 is the field length
         }},
        {"MTEXT",
         {{10, "1"},
          {20, "2"},
          {40, "3"},
          {41, "40"},
          {50, "5"},
          {11, "0"},
          {21, "1"},
          {71, "5"},
          {72, "3"},
          {7, "NOTES"},
          {3, "first "},
          {3, "second "},
          {1, "last"},
          {101, "Embedded Object"},
          {10, "99"},
          {1, "not this"}},
         EntityType::Mtext,
         [](const DxfEntity& e) {
             const auto& f = std::get<MtextFields>(e.fields);
             // Group 101 ends what belongs to the MTEXT itself. The 10 after it carries 99, yet x
             // stays 1; without that stop the embedded object's values would overwrite the
             // entity's.
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.height, f.width, f.rotation, f.direction_x,
                                            f.direction_y}),
                       (std::vector<double>{1, 2, 3, 40, 5, 0, 1}));
             EXPECT_EQ(f.attachment, 5);
             EXPECT_EQ(f.flow, 3);
             EXPECT_EQ(f.style, "NOTES");
             // The 3 groups are pieces of a long text and are joined in file order, with the 1
             // group as the tail. Their trailing spaces must survive, or the words would run
             // together. The 1 after group 101 is not added.
             EXPECT_EQ(f.text, "first second last");
         }},
        {"DIMENSION",
         {{2, "*D1"}, {12, "3"}, {22, "4"}, {70, "32"}},
         EntityType::Dimension,
         [](const DxfEntity& e) {
             const auto& f = std::get<DimensionFields>(e.fields);
             EXPECT_EQ(f.block, "*D1");
             // The point comes from 12 and 22, which is why this case gives no 10 or 20.
             EXPECT_EQ(f.x, 3);
             EXPECT_EQ(f.y, 4);
             EXPECT_EQ(f.kind, 32);
         }},
        {"LEADER",
         {{71, "0"}, {72, "1"}, {76, "2"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}},
         EntityType::Leader,
         [](const DxfEntity& e) {
             const auto& f = std::get<LeaderFields>(e.fields);
             // In a LEADER a repeated 10 starts a new vertex instead of replacing the earlier
             // value, as it would in a LINE.
             EXPECT_EQ(points(f.vertices), (std::vector<Point2>{{1, 2}, {3, 4}}));
             // 0 differs from the default of 1 that a bare LEADER gets, so this shows that group
             // 71 was really read.
             EXPECT_EQ(f.arrow, 0);
             EXPECT_EQ(f.path, 1);
         }},
    };
    for (const TypeCase& c : cases) {
        // Puts the type name into the message of any failure inside this pass; otherwise the
        // shared lines below would not tell which row failed.
        SCOPED_TRACE(c.type);
        // The 0 group has to come first because it opens the entity; the groups after it are read
        // as belonging to it.
        Pairs pairs = {{0, c.type}};
        pairs.insert(pairs.end(), c.groups.begin(), c.groups.end());
        DxfDrawing drawing = load_dxf(entities_dxf(pairs));
        // Stops the test when the count is wrong, since the next lines index element 0.
        ASSERT_EQ(drawing.entities.size(), 1u);
        // A wrong type does not stop the test here, but the std::get in check then throws
        // std::bad_variant_access, which also fails it.
        EXPECT_EQ(drawing.entities[0].type(), c.expected);
        c.check(drawing.entities[0]);
    }
}

// Each type bare, only its 0 group: the record's defaults and the common defaults. (An MTEXT
// right after an ATTDEF would be folded into it.)
TEST(FieldTables, OmittedGroupsTakeTheDefaults) {
    Pairs pairs;
    // The checks below find the entities by position in this list: ELLIPSE is 0, INSERT 2, MTEXT
    // 3, ATTDEF 4, POLYLINE 8. Inserting or moving a name means renumbering them, and MTEXT has to
    // stay ahead of ATTDEF.
    for (const char* type : {"ELLIPSE", "TEXT", "INSERT", "MTEXT", "ATTDEF", "LEADER", "HATCH",
                             "LWPOLYLINE", "POLYLINE"})
        pairs.push_back({0, type});
    DxfDrawing drawing = load_dxf(entities_dxf(pairs));
    ASSERT_EQ(drawing.entities.size(), 9u);
    for (const DxfEntity& e : drawing.entities) {
        EXPECT_EQ(drawing.name(e.common.layer), "");
        EXPECT_EQ(drawing.name(e.common.linetype), "");
        // 256 is the colour index for "by layer", so an entity without a 62 takes its layer's
        // colour. The lineweight of -1 below has the same meaning, while -1 as true colour marks
        // that none was given.
        EXPECT_EQ(e.common.color, 256);
        EXPECT_EQ(e.common.true_color, -1);
        EXPECT_EQ(e.common.lineweight, -1);
        // 0 stands for no side record: the rarely used common values take up no room until an
        // entity sets one.
        EXPECT_EQ(e.common.extras, 0u);
    }
    const auto& ellipse = std::get<EllipseFields>(drawing.entities[0].fields);
    EXPECT_EQ(ellipse.major_y, 0);
    EXPECT_EQ(ellipse.start_parameter, 0);
    // A full turn in radians, so an ellipse without 41 and 42 is closed. The comparison is exact,
    // so the default has to be this very double and not a rounded constant.
    EXPECT_EQ(ellipse.end_parameter, 2 * std::numbers::pi);
    const auto& text = std::get<TextFields>(drawing.entities[1].fields);
    EXPECT_EQ(text.width_factor, 1);
    EXPECT_EQ(text.oblique, 0);
    EXPECT_EQ(text.horizontal, 0);
    EXPECT_EQ(text.vertical, 0);
    EXPECT_EQ(text.generation, 0);
    const auto& insert = std::get<InsertFields>(drawing.entities[2].fields);
    EXPECT_EQ((std::vector<double>{insert.x_scale, insert.y_scale, insert.z_scale, insert.rotation,
                                   insert.column_spacing, insert.row_spacing}),
              (std::vector<double>{1, 1, 1, 0, 0, 0}));
    // One column and one row with zero spacing describe a single placement, so a plain INSERT
    // needs no special case.
    EXPECT_EQ(insert.columns, 1);
    EXPECT_EQ(insert.rows, 1);
    const auto& attdef = std::get<AttribFields>(drawing.entities[4].fields);
    EXPECT_EQ(attdef.height, 1);
    EXPECT_EQ(attdef.flags, 0);
    const auto& mtext = std::get<MtextFields>(drawing.entities[3].fields);
    EXPECT_EQ(mtext.height, 1);
    EXPECT_EQ(mtext.direction_x, 1);
    EXPECT_EQ(mtext.attachment, 1);
    EXPECT_EQ(mtext.flow, 1);
    EXPECT_EQ(mtext.style, "STANDARD");
    EXPECT_EQ(mtext.text, "");
    EXPECT_EQ(std::get<LeaderFields>(drawing.entities[5].fields).arrow, 1);
    const auto& hatch = std::get<HatchFields>(drawing.entities[6].fields);
    EXPECT_EQ(hatch.solid, 0);
    EXPECT_EQ(hatch.pattern_scale, 1);
    EXPECT_TRUE(hatch.paths.empty());
    EXPECT_TRUE(std::get<LwPolylineFields>(drawing.entities[7].fields).bulges.empty());
    EXPECT_EQ(std::get<PolylineFields>(drawing.entities[8].fields).flags, 0);
}

TEST(DrawingModel, CommonGroupsOfEveryEntity) {
    // Three entities share one list, and each 0 group ends the entity before it. The CIRCLE sets
    // the common groups, the POINT leaves most of them out, and the LINE wraps a second layer in
    // an application group.
    DxfDrawing drawing = load_dxf(entities_dxf(
        {{0, "CIRCLE"}, {8, "WALLS"}, {6, "DASHED"}, {62, "3"},          {420, "16711935"},
         {370, "35"},   {48, "2.5"},  {60, "1"},     {210, "0"},         {220, "0"},
         {230, "-1"},   {40, "2"},    {0, "POINT"},  {8, "WALLS"},       {62, "0"},
         {0, "LINE"},   {8, "DOORS"}, {102, "{APP"}, {8, "NOT A LAYER"}, {102, "}"},
         {370, "-2"}}));
    ASSERT_EQ(drawing.entities.size(), 3u);
    const CommonFields& circle = drawing.entities[0].common;
    EXPECT_EQ(drawing.name(circle.layer), "WALLS");
    EXPECT_EQ(drawing.name(circle.linetype), "DASHED");
    EXPECT_EQ(circle.color, 3);
    // 420 holds the colour as one decimal number: 16711935 is 255 * 65536 + 0 * 256 + 255, that is
    // red 255, green 0, blue 255.
    EXPECT_EQ(circle.true_color, 0xFF00FF);
    EXPECT_EQ(circle.lineweight, 35);
    // Linetype scale, visibility and extrusion live in the side record, which the drawing looks up
    // from the entity's common fields.
    EntityExtras extras = drawing.extras_of(circle);
    EXPECT_EQ(extras.linetype_scale, 2.5);
    EXPECT_EQ(extras.invisible, 1);
    EXPECT_EQ((std::vector<double>{extras.extrusion_x, extras.extrusion_y, extras.extrusion_z}),
              (std::vector<double>{0, 0, -1}));
    // Reading the common groups must not swallow the entity's own: the radius in 40 comes after
    // them and still arrives.
    EXPECT_EQ(std::get<CircleFields>(drawing.entities[0].fields).radius, 2);

    // A layer named again is the same name; what is left at its default takes no side record.
    const CommonFields& point = drawing.entities[1].common;
    // Compares the stored layer values themselves, not their text, so equal names can be matched
    // without looking them up.
    EXPECT_EQ(point.layer, circle.layer);
    // An explicit 0, "by block", is a value of its own and must not be mistaken for a missing 62,
    // which would give 256.
    EXPECT_EQ(point.color, 0);
    EXPECT_EQ(point.extras, 0u);
    // The CIRCLE alone needed a side record; the POINT and the LINE added none.
    EXPECT_EQ(drawing.extras.size(), 1u);
    // Groups inside an application group are not the entity's.
    const CommonFields& line = drawing.entities[2].common;
    // The 8 between "{APP" and "}" would otherwise win as the later value. Reading resumes after
    // the closing brace, which the 370 there proves by reaching the lineweight.
    EXPECT_EQ(drawing.name(line.layer), "DOORS");
    EXPECT_EQ(line.lineweight, -2);
}

} // namespace

// The fields the shape, text and solid writers read, as the reader fills them from a drawing.
namespace shape_fields {

using namespace qm;
using namespace qm::test;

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
    // Arc angles are in degrees, unlike the ellipse parameters. From 0 to 360 an arc without 50
    // and 51 is a full circle.
    EXPECT_EQ(arc.end_angle, 360);
    const auto& ellipse = std::get<dxf::EllipseFields>(d.entities[3].fields);
    EXPECT_EQ(ellipse.x, 0);
    EXPECT_EQ(ellipse.major_x, 1);
    // With a major axis of length 1 along x and a ratio of 1, a bare ELLIPSE is a unit circle and
    // not a degenerate shape.
    EXPECT_EQ(ellipse.ratio, 1);
    const auto& text = std::get<dxf::TextFields>(d.entities[4].fields);
    EXPECT_EQ(text.height, 1);
    EXPECT_EQ(text.rotation, 0);
    // The text record has a true colour of its own with default 0, whereas the one in the common
    // fields defaults to -1. Code that reads one cannot assume the default of the other.
    EXPECT_EQ(text.true_color, 0);
    EXPECT_EQ(text.value, "");
    EXPECT_EQ(text.style, "STANDARD");
    const auto& solid = std::get<dxf::SolidFields>(d.entities[5].fields);
    // The last corner stands for the four: the corners exist even when no group gave them, so
    // indexing up to 3 is valid for a bare SOLID.
    EXPECT_EQ(solid.corners[3].x, 0);
    EXPECT_EQ(solid.corners[3].y, 0);
    EXPECT_EQ(solid.thickness, 0);
}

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
    // The comparison is exact, so the text 0.7 must parse to the same double as the literal.
    EXPECT_EQ(line.thickness, 0.7);
    const auto& text = std::get<dxf::TextFields>(d.entities[1].fields);
    EXPECT_EQ(text.value, "second");
    // The style keeps the case written in the drawing; it is not folded to the upper case of the
    // default.
    EXPECT_EQ(text.style, "Standard");
    EXPECT_EQ(text.true_color, 65280);
    EXPECT_EQ(std::get<dxf::ArcFields>(d.entities[2].fields).end_angle, 20);
}

TEST(ShapeFields, GroupCodesOfEachField) {
    // Groups the writers do not read are mixed in: Z values, the ellipse's 21, 41 and 42, the
    // text's alignment point, oblique angle and colour index.
    Pairs groups;
    // Appends to the shared list through a reference, so the order of the calls below decides the
    // index of each entity in the drawing.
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
    // 3DLINE is read as an ordinary line: it shares the Line type and its record, and the z values
    // in 30 and 31 do not disturb x and y.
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
    EXPECT_EQ(text.rotation, 45);
    EXPECT_EQ(text.style, "");
    // A -1 in the file is stored as it is. It differs from the text record's default of 0, so the
    // two cases stay distinguishable.
    EXPECT_EQ(text.true_color, -1);
    const auto& solid = std::get<dxf::SolidFields>(d.entities[3].fields);
    for (int i = 0; i < 4; ++i) {
        // Corner i takes its x from code 10 + i and its y from 20 + i. For i = 2 those are 12 and
        // 22, holding 5 and 6, which are 2 * 2 + 1 and 2 * 2 + 2.
        EXPECT_EQ(solid.corners[i].x, 2 * i + 1);
        EXPECT_EQ(solid.corners[i].y, 2 * i + 2);
    }
    EXPECT_EQ(solid.thickness, 0.5);
}

TEST(SplineFields, ReadsDegreeKnotsAndControlPoints) {
    dxf::DxfDrawing drawing = test::load_dxf(test::entities_dxf({
        {0, "SPLINE"}, {5, "2F"}, {70, "11"}, {72, "9"},     {73, "9"}, {40, "3"},
        {40, "1"},     {40, "2"}, {10, "1"},  {20, "2"},     {30, "0"}, {41, "2"},
        {10, "3"},     {20, "4"}, {10, "5"},  {20, "6"},     {30, "0"}, {11, "7"},
        {21, "8"},     {31, "9"}, {12, "1"},  {0, "SPLINE"}, {71, "3"},
    }));
    ASSERT_EQ(drawing.entities.size(), 2u);
    const auto& first = std::get<dxf::SplineFields>(drawing.entities[0].fields);
    EXPECT_EQ(drawing.entities[0].handle, "2F");
    // The first spline has no 71, so 1 is the default degree and not a value from the file.
    EXPECT_EQ(first.degree, 1);
    // The knots stay in file order, unsorted. Group 72 announces 9 of them but three are present,
    // so the number comes from the 40 groups themselves.
    EXPECT_EQ(std::vector<double>(first.knots.begin(), first.knots.end()),
              (std::vector<double>{3, 1, 2}));
    // Three 10s and 20s but two 30s: two control points.
    ASSERT_EQ(first.control_points.size(), 2u);
    // Coordinates pair up by position: the second 10, 20 and 30 hold 3, 4 and 0, even though that
    // 30 stands after the third pair. The third pair, 5 and 6, has no z left and is dropped.
    EXPECT_EQ(first.control_points[1].x, 3);
    EXPECT_EQ(first.control_points[1].y, 4);

    const auto& second = std::get<dxf::SplineFields>(drawing.entities[1].fields);
    EXPECT_EQ(second.degree, 3);
    // Nothing carries over from the spline before: its knots and control points must not leak into
    // the next entity.
    EXPECT_TRUE(second.knots.empty());
    EXPECT_TRUE(second.control_points.empty());
}

} // namespace shape_fields

namespace last_value {

using namespace qm::dxf;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::Pairs;

// Puts the 0 group ahead of the given groups, so a test can name the type and list just the values
// it cares about.
Pairs entity(const std::string& type, Pairs groups = {}) {
    Pairs p = {{0, type}};
    p.insert(p.end(), groups.begin(), groups.end());
    return p;
}

TEST(TextReader, FieldsLastValueWins) {
    // The record is copied out because the drawing is a temporary that is gone after this
    // statement; a reference into it would dangle.
    const LineFields line = std::get<LineFields>(
        load_dxf(entities_dxf(entity("LINE", {{10, "1"}, {10, "2"}, {21, "5"}, {21, "-6"}})))
            .entities[0]
            .fields);
    EXPECT_EQ(line.x1, 2.0);
    // A repeated value replaces the earlier one instead of adding to it, and each code is tracked
    // separately: 5 gives way to -6 in 21 while 10 ends at 2.
    EXPECT_EQ(line.y2, -6.0);
    EXPECT_EQ(line.y1, 0.0); // absent: the default
}

} // namespace last_value
