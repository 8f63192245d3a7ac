// What the reader keeps of a drawing beyond what the default run converts: each type's fields
// and defaults, the common groups, blocks, the layer and linetype tables, the header
// variables and hatch boundaries.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "dxf/reader.h"
#include "dxf_encoder.h"
#include "reader_helpers.h"
#include "test_support.h"

namespace qm::dxf {
// This sits in the namespace of Point2 so that argument-dependent lookup finds it when std::vector
// compares its elements. The comparison is exact, with no tolerance: the tests expect coordinates
// to come through the reader unchanged, and a NaN would never compare equal.
bool operator==(const Point2& a, const Point2& b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace qm::dxf

namespace {

using namespace qm::dxf;
using qm::test::binary_dxf;
using qm::test::CodeWidth;
using qm::test::entities_dxf;
using qm::test::load_dxf;
using qm::test::Pairs;
using qm::test::text_dxf;

// std::span has no operator==, so the points are copied into a vector, which EXPECT_EQ can compare
// by length and by element. A surplus or missing point therefore fails as well as a wrong one.
std::vector<Point2> points(std::span<const Point2> span) {
    return {span.begin(), span.end()};
}
// The same copy for runs of numbers such as bulges, knots and dashes.
std::vector<double> values(std::span<const double> span) {
    return {span.begin(), span.end()};
}

struct TypeCase {
    const char* type;
    // These are the groups after the 0 group, which the loop puts in front from `type`.
    Pairs groups;
    EntityType expected;
    // Each check takes its record out with std::get, which throws std::bad_variant_access if the
    // entity holds another type's fields, so a wrong type cannot pass unnoticed.
    std::function<void(const DxfEntity&)> check;
};

// One entity of each type with every group its table names, each set to its own value.
TEST(FieldTables, EachGroupLandsInItsField) {
    // The values within a case are mostly different from one another, so two groups that were
    // swapped or stored in the wrong field show up as a mismatch.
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
             // Collecting the fields in one vector compares them in a single step, and a failure
             // prints the whole row, which shows where a value went instead.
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
             // 72 and 73 are alignment codes and are kept as the raw numbers; 71 likewise ends up
             // in `generation` as it stands.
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
             // A 42 belongs to the vertex before it. Vertices without one get 0, so that bulges[i]
             // goes with vertices[i]: one 42 after the first of three vertices gives 1, 0, 0.
             EXPECT_EQ(values(f.bulges), (std::vector<double>{1, 0, 0}));
         }},
        {"SPLINE",
         {{70, "8"}, {71, "3"}, {11, "1"}, {21, "2"}, {11, "3"}, {21, "4"}, {11, "5"}},
         EntityType::Spline,
         [](const DxfEntity& e) {
             const auto& f = std::get<SplineFields>(e.fields);
             EXPECT_EQ(f.flags, 8);
             EXPECT_EQ(f.degree, 3);
             // The last 11 has no 21 after it. That half point is dropped instead of being
             // completed with a zero, so two points remain out of three 11 groups.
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
             // The codes pair up by their last digit: 10/20 is the first corner and 13/23 the
             // fourth. The corners keep that order, which is not rearranged into an outline.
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
             // No 30 to 33 groups are given, and the corners are compared in the plane.
             EXPECT_EQ(points(f.corners), (std::vector<Point2>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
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
             // The negative y scale has to keep its sign. 44 is the spacing between columns and 45
             // the one between rows, so 6 and 7 would change places if the two were confused; 70
             // and 71 divide in the same way into 2 columns and 3 rows.
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.x_scale, f.y_scale, f.z_scale, f.rotation,
                                            f.column_spacing, f.row_spacing}),
                       (std::vector<double>{1, 2, 3, -4, 5, 90, 6, 7}));
             EXPECT_EQ(f.columns, 2);
             EXPECT_EQ(f.rows, 3);
             // No ATTRIB follows this INSERT, so the list stays empty.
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
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.x2, f.y2, f.height, f.rotation}),
                       (std::vector<double>{1, 2, 3, 4, 5, 6}));
             // 70 holds the flags here, while the same code holds the column count in an INSERT: a
             // code has its meaning from the entity type it stands in.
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
             // The 10 of 99 after the 101 group must not replace x, which stays 1. The direction
             // 0,1 differs from the default x direction of 1, so it shows that 11 and 21 were
             // read.
             EXPECT_EQ((std::vector<double>{f.x, f.y, f.height, f.width, f.rotation, f.direction_x,
                                            f.direction_y}),
                       (std::vector<double>{1, 2, 3, 40, 5, 0, 1}));
             EXPECT_EQ(f.attachment, 5);
             EXPECT_EQ(f.flow, 3);
             EXPECT_EQ(f.style, "NOTES");
             // The pieces are joined in file order, the 3 groups first and the closing 1 last,
             // with nothing put between them; the spaces come from the pieces themselves. The 1
             // after the 101 group belongs to the embedded object and is left out.
             EXPECT_EQ(f.text, "first second last");
         }},
        {"DIMENSION",
         {{2, "*D1"}, {12, "3"}, {22, "4"}, {70, "32"}},
         EntityType::Dimension,
         [](const DxfEntity& e) {
             const auto& f = std::get<DimensionFields>(e.fields);
             EXPECT_EQ(f.block, "*D1");
             // x and y come from 12 and 22 in a DIMENSION, not from 10 and 20 as in most of the
             // other types here.
             EXPECT_EQ(f.x, 3);
             EXPECT_EQ(f.y, 4);
             EXPECT_EQ(f.kind, 32);
         }},
        {"LEADER",
         {{71, "0"}, {72, "1"}, {76, "2"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}},
         EntityType::Leader,
         [](const DxfEntity& e) {
             const auto& f = std::get<LeaderFields>(e.fields);
             // 76 gives the number of vertices, and the two points themselves come from the
             // repeated 10/20 pairs.
             EXPECT_EQ(points(f.vertices), (std::vector<Point2>{{1, 2}, {3, 4}}));
             // The group is set to 0 because the default is 1; a reader that ignored 71 would give
             // 1 here.
             EXPECT_EQ(f.arrow, 0);
             EXPECT_EQ(f.path, 1);
         }},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        Pairs pairs = {{0, c.type}};
        pairs.insert(pairs.end(), c.groups.begin(), c.groups.end());
        // Each type is loaded in a drawing of its own, so a failure in one case cannot disturb the
        // next.
        DxfDrawing drawing = load_dxf(entities_dxf(pairs));
        // This must be an ASSERT, since the lines below index the first entity and would run past
        // an empty list.
        ASSERT_EQ(drawing.entities.size(), 1u);
        EXPECT_EQ(drawing.entities[0].type(), c.expected);
        c.check(drawing.entities[0]);
    }
}

// Each type bare, only its 0 group: the record's defaults and the common defaults. (An MTEXT
// right after an ATTDEF would be folded into it.)
TEST(FieldTables, OmittedGroupsTakeTheDefaults) {
    Pairs pairs;
    // The checks below find each record by its place in this list, so a type added or moved here
    // means changing those indexes. MTEXT comes before ATTDEF to keep the two apart, and POLYLINE
    // comes last with no vertices and no SEQEND after it.
    for (const char* type : {"ELLIPSE", "TEXT", "INSERT", "MTEXT", "ATTDEF", "LEADER", "HATCH",
                             "LWPOLYLINE", "POLYLINE"})
        pairs.push_back({0, type});
    DxfDrawing drawing = load_dxf(entities_dxf(pairs));
    // Nine types have to give nine entities. If one were folded into its neighbour or dropped,
    // every index after it would point to the wrong record.
    ASSERT_EQ(drawing.entities.size(), 9u);
    for (const DxfEntity& e : drawing.entities) {
        // The common fields hold a reference into the drawing's names, and name() turns it into
        // text. An omitted layer reads as an empty name here, not as "0".
        EXPECT_EQ(drawing.name(e.common.layer), "");
        EXPECT_EQ(drawing.name(e.common.linetype), "");
        // 256 is the DXF colour number for "by layer". The true colour needs -1 for "not given",
        // as 0 is itself a colour, black.
        EXPECT_EQ(e.common.color, 256);
        EXPECT_EQ(e.common.true_color, -1);
        EXPECT_EQ(e.common.lineweight, -1);
        // 0 means that the entity has no side record for its rarer common groups.
        EXPECT_EQ(e.common.extras, 0u);
    }
    const auto& ellipse = std::get<EllipseFields>(drawing.entities[0].fields);
    EXPECT_EQ(ellipse.major_y, 0);
    EXPECT_EQ(ellipse.start_parameter, 0);
    // The parameters of an ELLIPSE are in radians, so the default is a full turn from 0 to 2 pi.
    // It is compared exactly because it is a constant and not read from text.
    EXPECT_EQ(ellipse.end_parameter, 2 * std::numbers::pi);
    const auto& text = std::get<TextFields>(drawing.entities[1].fields);
    EXPECT_EQ(text.width_factor, 1);
    EXPECT_EQ(text.oblique, 0);
    EXPECT_EQ(text.horizontal, 0);
    EXPECT_EQ(text.vertical, 0);
    EXPECT_EQ(text.generation, 0);
    const auto& insert = std::get<InsertFields>(drawing.entities[2].fields);
    // The scales default to 1 and the rotation and spacings to 0. With one column and one row,
    // checked next, a bare INSERT is a single copy at its natural size.
    EXPECT_EQ((std::vector<double>{insert.x_scale, insert.y_scale, insert.z_scale, insert.rotation,
                                   insert.column_spacing, insert.row_spacing}),
              (std::vector<double>{1, 1, 1, 0, 0, 0}));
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
    // The omitted style has a name of its own, in capitals, unlike the omitted layer and linetype,
    // which are empty.
    EXPECT_EQ(mtext.style, "STANDARD");
    EXPECT_EQ(mtext.text, "");
    EXPECT_EQ(std::get<LeaderFields>(drawing.entities[5].fields).arrow, 1);
    const auto& hatch = std::get<HatchFields>(drawing.entities[6].fields);
    // A bare HATCH has no paths, and its pattern scale is still 1.
    EXPECT_EQ(hatch.solid, 0);
    EXPECT_EQ(hatch.pattern_scale, 1);
    EXPECT_TRUE(hatch.paths.empty());
    EXPECT_TRUE(std::get<LwPolylineFields>(drawing.entities[7].fields).bulges.empty());
    EXPECT_EQ(std::get<PolylineFields>(drawing.entities[8].fields).flags, 0);
}

TEST(DrawingModel, CommonGroupsOfEveryEntity) {
    // The three entities differ in what they set. The CIRCLE has every common group tested here,
    // the POINT shares its layer and sets colour 0, and the LINE holds an application group with a
    // second 8 inside it.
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
    // 16711935 in decimal is 0xFF00FF: the three bytes are red, green and blue from high to low.
    EXPECT_EQ(circle.true_color, 0xFF00FF);
    EXPECT_EQ(circle.lineweight, 35);
    // The linetype scale, visibility and extrusion are kept apart from the common fields, and
    // extras_of looks them up from the entity's own `extras` value.
    EntityExtras extras = drawing.extras_of(circle);
    EXPECT_EQ(extras.linetype_scale, 2.5);
    EXPECT_EQ(extras.invisible, 1);
    EXPECT_EQ((std::vector<double>{extras.extrusion_x, extras.extrusion_y, extras.extrusion_z}),
              (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(std::get<CircleFields>(drawing.entities[0].fields).radius, 2);

    // A layer named again is the same name; what is left at its default takes no side record.
    const CommonFields& point = drawing.entities[1].common;
    // The stored values are compared, not the texts, which shows that the second "WALLS" reuses
    // the name of the first.
    EXPECT_EQ(point.layer, circle.layer);
    // An explicit 0 must stay distinct from an omitted colour, which would be 256.
    EXPECT_EQ(point.color, 0);
    EXPECT_EQ(point.extras, 0u);
    // The single side record is the CIRCLE's. The POINT and the LINE set nothing that is kept
    // there.
    EXPECT_EQ(drawing.extras.size(), 1u);
    // Groups inside an application group are not the entity's.
    const CommonFields& line = drawing.entities[2].common;
    // The 8 inside "{APP" comes later than the real one, so a reader that did not skip the
    // application group would give "NOT A LAYER".
    EXPECT_EQ(drawing.name(line.layer), "DOORS");
    // The 370 stands after the closing "}", so it shows that normal reading resumes there.
    EXPECT_EQ(line.lineweight, -2);
}

TEST(DrawingModel, BlocksKeepTheirEntitiesWithTheSameFolding) {
    // FRAME holds an INSERT of INNER although INNER is defined after it, so the reader must accept
    // a name it has not met yet. The ENDBLK with its own 8 checks that a closing record's groups
    // are consumed without becoming part of anything else.
    const Pairs pairs = {
        {0, "SECTION"},  {2, "BLOCKS"}, {0, "BLOCK"},
        {8, "0"},        {2, "FRAME"},  {70, "2"},
        {10, "5"},       {20, "6"},     {0, "POLYLINE"},
        {66, "1"},       {70, "1"},     {0, "VERTEX"},
        {10, "0"},       {20, "0"},     {42, "-1"},
        {0, "VERTEX"},   {10, "2"},     {20, "0"},
        {0, "SEQEND"},   {0, "INSERT"}, {2, "INNER"},
        {66, "1"},       {0, "ATTRIB"}, {8, "NOTES"},
        {1, "R1"},       {2, "REF"},    {10, "1"},
        {20, "2"},       {0, "MTEXT"},  {1, "folded into the ATTRIB"},
        {0, "ATTRIB"},   {1, "10k"},    {2, "VALUE"},
        {0, "SEQEND"},   {0, "LINE"},   {11, "1"},
        {0, "ENDBLK"},   {8, "0"},      {0, "BLOCK"},
        {2, "INNER"},    {0, "CIRCLE"}, {40, "1"},
        {0, "ENDBLK"},   {0, "ENDSEC"}, {0, "SECTION"},
        {2, "ENTITIES"}, {0, "INSERT"}, {2, "FRAME"},
        {0, "ENDSEC"},   {0, "EOF"},
    };
    DxfDrawing drawing = load_dxf(text_dxf(pairs));
    // The entities of a block go into that block and not into the drawing's list, so the one
    // entity here is the INSERT of the ENTITIES section.
    ASSERT_EQ(drawing.entities.size(), 1u);
    EXPECT_EQ(std::get<InsertFields>(drawing.entities[0].fields).block, "FRAME");
    ASSERT_EQ(drawing.blocks.size(), 2u);

    const DxfBlock& frame = drawing.blocks[0];
    EXPECT_EQ(frame.name, "FRAME");
    EXPECT_EQ(frame.flags, 2);
    EXPECT_EQ(frame.x, 5);
    EXPECT_EQ(frame.y, 6);
    // The records between BLOCK and ENDBLK fold into three entities: the POLYLINE with its
    // vertices and SEQEND, the INSERT with its attributes, and the LINE.
    ASSERT_EQ(frame.entities.size(), 3u);
    const auto& poly = std::get<PolylineFields>(frame.entities[0].fields);
    EXPECT_EQ(poly.flags, 1);
    EXPECT_EQ(points(poly.vertices), (std::vector<Point2>{{0, 0}, {2, 0}}));
    // The second vertex has no 42, so it gets 0 and the list stays as long as the vertices, as it
    // does for an LWPOLYLINE.
    EXPECT_EQ(values(poly.bulges), (std::vector<double>{-1, 0}));
    const auto& insert = std::get<InsertFields>(frame.entities[1].fields);
    EXPECT_EQ(insert.block, "INNER");
    // Two, though an MTEXT stands between the ATTRIBs: it is folded into the first one, and the
    // second ATTRIB still belongs to the same INSERT.
    ASSERT_EQ(insert.attributes.size(), 2u);
    // The value is the ATTRIB's own 1 group; the folded MTEXT's text does not replace it.
    EXPECT_EQ(insert.attributes[0].fields.value, "R1");
    EXPECT_EQ(insert.attributes[0].fields.tag, "REF");
    EXPECT_EQ(insert.attributes[0].fields.x, 1);
    // An attribute has common fields of its own, so its layer can differ from that of its INSERT.
    EXPECT_EQ(drawing.name(insert.attributes[0].common.layer), "NOTES");
    EXPECT_EQ(insert.attributes[1].fields.value, "10k");
    // The SEQEND closed the attribute list, so the LINE after it is an entity of the block again.
    EXPECT_EQ(frame.entities[2].type(), EntityType::Line);

    const DxfBlock& inner = drawing.blocks[1];
    EXPECT_EQ(inner.name, "INNER");
    ASSERT_EQ(inner.entities.size(), 1u);
    EXPECT_EQ(std::get<CircleFields>(inner.entities[0].fields).radius, 1);
}

// An embedded object ends with its entity: the header of the block after it is read.
// MTEXT columns in both forms: the R2018 embedded object (whose 10 and 11 must not move the
// text), and the extended data of linked MTEXTs, whose later columns take the first's width.
TEST(DrawingModel, MtextColumnsInBothForms) {
    // Several codes change their meaning after the 101 group. Before it 44 is the spacing factor
    // (1.5), 46 the defined height (30) and 73 the spacing style (2); after it 44 is the column
    // width (20) and each 46 is the height of one column (8, 9).
    const DxfDrawing embedded = load_dxf(entities_dxf({
        {0, "MTEXT"}, {10, "5"},  {20, "6"},   {40, "2.5"},  {41, "20"},
        {46, "30"},   {73, "2"},  {44, "1.5"}, {1, "a\\Nb"}, {101, "Embedded Object"},
        {70, "1"},    {10, "1"},  {20, "0"},   {11, "5"},    {21, "6"},
        {40, "20"},   {41, "30"}, {71, "2"},   {72, "3"},    {44, "20"},
        {45, "2"},    {73, "0"},  {74, "0"},   {46, "8"},    {46, "9"},
    }));
    ASSERT_EQ(embedded.entities.size(), 1u);
    const auto& e = std::get<MtextFields>(embedded.entities[0].fields);
    EXPECT_EQ((std::vector<double>{e.x, e.y, e.defined_height, e.spacing_factor, e.column_width,
                                   e.column_gutter}),
              (std::vector<double>{5, 6, 30, 1.5, 20, 2}));
    EXPECT_EQ(e.spacing_style, 2);
    EXPECT_EQ(e.column_type, 2);
    // The count is the object's 72 and is not worked out from the heights: here there are three
    // columns but two heights.
    EXPECT_EQ(e.column_count, 3);
    EXPECT_EQ(values(e.column_heights), (std::vector<double>{8, 9}));

    // In the extended data a 1070 group names a setting and the group after it gives the value: 75
    // is the type, 76 the count, 48 the width and 49 the gutter. After 50 comes the number of
    // heights, 2, and then the heights 8 and 7. The 1005 group holds "30", the handle that the
    // second MTEXT has in its group 5, which links the two.
    const DxfDrawing linked = load_dxf(entities_dxf({
        {0, "MTEXT"},
        {5, "2F"},
        {41, "20"},
        {1, "one\\N"},
        {1001, "ACAD"},
        {1000, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
        {1070, "75"},
        {1070, "2"},
        {1070, "76"},
        {1070, "2"},
        {1070, "48"},
        {1040, "20"},
        {1070, "49"},
        {1040, "2"},
        {1070, "50"},
        {1070, "2"},
        {1040, "8"},
        {1040, "7"},
        {1000, "ACAD_MTEXT_COLUMN_INFO_END"},
        {1000, "ACAD_MTEXT_COLUMNS_BEGIN"},
        {1070, "47"},
        {1070, "2"},
        {1005, "30"},
        {1000, "ACAD_MTEXT_COLUMNS_END"},
        {1000, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"},
        {1070, "46"},
        {1040, "30"},
        {1000, "ACAD_MTEXT_DEFINED_HEIGHT_END"},
        {0, "MTEXT"},
        {5, "30"},
        {10, "22"},
        {41, "42"}, // the width of both columns and their gutter
        {1, "two"},
    }));
    // The linked texts stay two entities with their own text; the link is expressed by the fields
    // checked below.
    ASSERT_EQ(linked.entities.size(), 2u);
    const auto& first = std::get<MtextFields>(linked.entities[0].fields);
    const auto& second = std::get<MtextFields>(linked.entities[1].fields);
    EXPECT_EQ(first.text, "one\\N");
    EXPECT_EQ(first.column_type, 2);
    EXPECT_EQ(first.column_count, 2);
    EXPECT_EQ((std::vector<double>{first.column_width, first.column_gutter, first.defined_height}),
              (std::vector<double>{20, 2, 30}));
    EXPECT_EQ(values(first.column_heights), (std::vector<double>{8, 7}));
    // 0 marks a text that is not a later column of another one. The first MTEXT has its own column
    // width instead.
    EXPECT_EQ(first.linked_column_width, 0);
    EXPECT_EQ(second.linked_column_width, 20);
    // The second text keeps its width of 42, which is 20 + 2 + 20. Its real column width, 20, is
    // therefore stored in a separate field and does not overwrite this one.
    EXPECT_EQ(second.width, 42);
}

TEST(DrawingModel, BlockAfterAnEmbeddedObjectKeepsItsHeader) {
    // The embedded object is the last thing in its block. Skipping must stop at the next 0 group;
    // if it ran on, the ENDBLK and the header of SECOND would be swallowed with it.
    const Pairs pairs = {
        {0, "SECTION"},
        {2, "BLOCKS"},
        {0, "BLOCK"},
        {2, "FIRST"},
        {0, "MTEXT"},
        {1, "columns"},
        {101, "Embedded Object"},
        {70, "1"},
        {0, "ENDBLK"},
        {0, "BLOCK"},
        {2, "SECOND"},
        {10, "3"},
        {0, "ENDBLK"},
        {0, "ENDSEC"},
        {0, "EOF"},
    };
    DxfDrawing drawing = load_dxf(text_dxf(pairs));
    ASSERT_EQ(drawing.blocks.size(), 2u);
    // The name and the base point both come from groups after the BLOCK record, so they prove that
    // its header was read and not skipped.
    EXPECT_EQ(drawing.blocks[1].name, "SECOND");
    EXPECT_EQ(drawing.blocks[1].x, 3);
}

TEST(DrawingModel, LayerAndLinetypeTables) {
    // The 70 after the LTYPE table's name belongs to the table and not to a linetype. The STYLE
    // table is there to check that its records, which have a 2 group as well, are not taken for
    // layers.
    const Pairs pairs = {
        {0, "SECTION"}, {2, "TABLES"},      {0, "TABLE"},   {2, "LTYPE"},   {70, "1"},
        {0, "LTYPE"},   {2, "DASHDOT"},     {3, "__ . __"}, {72, "65"},     {73, "4"},
        {40, "1"},      {49, "0.5"},        {74, "0"},      {49, "-0.25"},  {74, "0"},
        {49, "0"},      {74, "0"},          {49, "-0.25"},  {74, "0"},      {0, "ENDTAB"},
        {0, "TABLE"},   {2, "LAYER"},       {0, "LAYER"},   {2, "0"},       {0, "LAYER"},
        {2, "HIDDEN"},  {70, "1"},          {62, "-5"},     {6, "DASHDOT"}, {370, "50"},
        {420, "255"},   {290, "0"},         {0, "ENDTAB"},  {0, "TABLE"},   {2, "STYLE"},
        {0, "STYLE"},   {2, "NOT A LAYER"}, {0, "ENDTAB"},  {0, "ENDSEC"},  {0, "EOF"},
    };
    // The same pairs go through the text form and both binary widths, so the three encodings must
    // give the same tables. The values cover strings, doubles and integers, and the 290 that
    // binary files store in a single byte.
    for (const std::string& bytes :
         {text_dxf(pairs), binary_dxf(pairs, CodeWidth::One), binary_dxf(pairs, CodeWidth::Two)}) {
        DxfDrawing drawing = load_dxf(bytes);
        ASSERT_EQ(drawing.linetypes.size(), 1u);
        const DxfLinetype& dashdot = drawing.linetypes[0];
        EXPECT_EQ(dashdot.name, "DASHDOT");
        EXPECT_EQ(dashdot.element_count, 4);
        EXPECT_EQ(dashdot.total_length, 1);
        // Positive lengths are dashes, negative ones gaps and 0 a dot. Their absolute values add
        // up to 0.5 + 0.25 + 0 + 0.25 = 1, the total length from group 40. The 74 groups between
        // them add nothing to the pattern.
        EXPECT_EQ(values(dashdot.pattern), (std::vector<double>{0.5, -0.25, 0, -0.25}));

        ASSERT_EQ(drawing.layers.size(), 2u);
        const DxfLayer& zero = drawing.layers[0];
        EXPECT_EQ(zero.name, "0");
        // Layer "0" has just a name here, so 7 and the lineweight -3 are the defaults of a layer.
        // They differ from an entity's defaults, 256 and -1.
        EXPECT_EQ(zero.color, 7);
        EXPECT_EQ(zero.lineweight, -3);
        EXPECT_FALSE(zero.off());
        EXPECT_FALSE(zero.frozen());
        const DxfLayer& hidden = drawing.layers[1];
        EXPECT_EQ(hidden.name, "HIDDEN");
        // A layer is off when its colour is negative. The number is kept with its sign, as the -5
        // below shows, so code that needs the colour itself has to take the absolute value.
        EXPECT_TRUE(hidden.off());
        // Frozen comes from the 1 bit of group 70 and does not depend on the colour, so a layer
        // can be off and frozen at once.
        EXPECT_TRUE(hidden.frozen());
        EXPECT_EQ(hidden.color, -5);
        EXPECT_EQ(hidden.linetype, "DASHDOT");
        EXPECT_EQ(hidden.lineweight, 50);
        EXPECT_EQ(hidden.true_color, 255);
        EXPECT_EQ(hidden.plot, 0);
    }
}

TEST(DrawingModel, HeaderVariables) {
    // A value belongs to the 9 group before it, since variables share codes: $INSUNITS, $PDMODE
    // and $FILLMODE all use 70. $ACADVER and $FILLMODE check that variables outside the kept set
    // do no harm.
    DxfDrawing drawing = load_dxf(text_dxf(
        {{0, "SECTION"},   {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1015"},  {9, "$INSUNITS"},
         {70, "4"},        {9, "$LTSCALE"}, {40, "2.5"},     {9, "$PDMODE"}, {70, "34"},
         {9, "$PDSIZE"},   {40, "-5"},      {9, "$EXTMIN"},  {10, "-1"},     {20, "-2"},
         {30, "0"},        {9, "$EXTMAX"},  {10, "30"},      {20, "40"},     {30, "0"},
         {9, "$FILLMODE"}, {70, "9"},       {0, "ENDSEC"},   {0, "EOF"}}));
    EXPECT_EQ(drawing.header.insunits, 4);
    EXPECT_EQ(drawing.header.ltscale, 2.5);
    // The 70 of 9 under $FILLMODE comes later and must not replace this 34.
    EXPECT_EQ(drawing.header.pdmode, 34);
    // The negative size has to keep its sign.
    EXPECT_EQ(drawing.header.pdsize, -5);
    // The z value in group 30 is dropped and the corner is kept as a 2-D point.
    EXPECT_EQ(drawing.header.extmin, (Point2{-1, -2}));
    EXPECT_EQ(drawing.header.extmax, (Point2{30, 40}));

    // A drawing that sets none of the variables gets the defaults; the linetype scale is 1 and not
    // 0.
    DxfDrawing bare = load_dxf(entities_dxf({}));
    EXPECT_EQ(bare.header.insunits, 0);
    EXPECT_EQ(bare.header.ltscale, 1);
    EXPECT_EQ(bare.header.pdmode, 0);
}

// Codes repeat inside a HATCH with other meanings: the elevation point, polyline vertices,
// edge points, spline control points and the seed points all use 10/20.
TEST(DrawingModel, HatchWithBothBoundaryKinds) {
    // Counts tell where each part ends: 91 the paths, 93 the vertices or edges, 95 and 96 the
    // knots and control points, 78 the pattern lines and 79 the dashes of a line. 72 says whether
    // a polyline path has bulges, but gives the type of an edge. 97 counts fit points inside the
    // spline and source objects at the end of a path, so the spline is followed by a second 97. A
    // reader that lost count would take one for the other.
    const Pairs pairs = {
        {0, "HATCH"},
        {100, "AcDbHatch"},
        {10, "0"},
        {20, "0"},
        {30, "0"},
        {210, "0"},
        {220, "0"},
        {230, "1"},
        {2, "ANSI31"},
        {70, "0"},
        {71, "0"},
        {91, "2"},
        // A polyline path with bulges.
        {92, "7"},
        {72, "1"},
        {73, "1"},
        {93, "3"},
        {10, "0"},
        {20, "0"},
        {42, "0.5"},
        {10, "4"},
        {20, "0"},
        {42, "0"},
        {10, "4"},
        {20, "3"},
        {42, "-1"},
        {97, "1"},
        {330, "1F"},
        // An edge path: line, arc, elliptic arc, spline.
        {92, "1"},
        {93, "4"},
        {72, "1"},
        {10, "0"},
        {20, "0"},
        {11, "5"},
        {21, "0"},
        {72, "2"},
        {10, "5"},
        {20, "2"},
        {40, "2"},
        {50, "270"},
        {51, "360"},
        {73, "0"},
        {72, "3"},
        {10, "3"},
        {20, "4"},
        {11, "2"},
        {21, "0"},
        {40, "0.5"},
        {50, "0"},
        {51, "180"},
        {73, "1"},
        {72, "4"},
        {94, "3"},
        {73, "0"},
        {74, "0"},
        {95, "8"},
        {96, "4"},
        {40, "0"},
        {40, "0"},
        {40, "0"},
        {40, "0"},
        {40, "1"},
        {40, "1"},
        {40, "1"},
        {40, "1"},
        {10, "1"},
        {20, "4"},
        {10, "0"},
        {20, "3"},
        {10, "0"},
        {20, "1"},
        {10, "0"},
        {20, "0"},
        {97, "2"},
        {11, "1"},
        {21, "4"},
        {11, "0"},
        {21, "0"},
        {97, "0"},
        // The pattern: two line families, then the seed points.
        {75, "1"},
        {76, "1"},
        {52, "15"},
        {41, "2"},
        {77, "0"},
        {78, "2"},
        {53, "60"},
        {43, "0"},
        {44, "0"},
        {45, "-5.5"},
        {46, "3.2"},
        {79, "0"},
        {53, "150"},
        {43, "1"},
        {44, "2"},
        {45, "3"},
        {46, "4"},
        {79, "2"},
        {49, "1.5"},
        {49, "-0.5"},
        {98, "1"},
        {10, "9"},
        {20, "9"},
    };
    // The section is written around the pairs here so that one list can go through both the text
    // and the binary encoder.
    Pairs wrapped = {{0, "SECTION"}, {2, "ENTITIES"}};
    wrapped.insert(wrapped.end(), pairs.begin(), pairs.end());
    wrapped.insert(wrapped.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    for (const std::string& bytes : {text_dxf(wrapped), binary_dxf(wrapped, CodeWidth::Two)}) {
        DxfDrawing drawing = load_dxf(bytes);
        ASSERT_EQ(drawing.entities.size(), 1u);
        const auto& hatch = std::get<HatchFields>(drawing.entities[0].fields);
        EXPECT_EQ(hatch.pattern, "ANSI31");
        EXPECT_EQ(hatch.solid, 0);
        EXPECT_EQ(hatch.style, 1);
        EXPECT_EQ(hatch.pattern_type, 1);
        // The angle 15 and the scale 2 are stored as given. The pattern lines further down keep
        // their own 60 and 150 degrees, so the reader has not applied these two to them.
        EXPECT_EQ(hatch.pattern_angle, 15);
        EXPECT_EQ(hatch.pattern_scale, 2);
        // The elevation point before the paths and the seed point after them use 10/20 as well,
        // and neither may turn into a path or a vertex.
        ASSERT_EQ(hatch.paths.size(), 2u);

        const HatchPath& outline = hatch.paths[0];
        // 7 is 1 + 2 + 4. The 2 bit marks a polyline path, which is why this path has vertices
        // while the other, with flags 1, has edges.
        EXPECT_EQ(outline.flags, 7);
        EXPECT_EQ(outline.closed, 1);
        EXPECT_EQ(points(outline.vertices), (std::vector<Point2>{{0, 0}, {4, 0}, {4, 3}}));
        // The last bulge, -1, belongs to the segment that closes the path from 4,3 back to 0,0.
        EXPECT_EQ(values(outline.bulges), (std::vector<double>{0.5, 0, -1}));
        // A path fills either its vertices or its edges; the other list stays empty, as the second
        // path shows the other way round.
        EXPECT_TRUE(outline.edges.empty());

        const HatchPath& loop = hatch.paths[1];
        EXPECT_EQ(loop.flags, 1);
        EXPECT_TRUE(loop.vertices.empty());
        ASSERT_EQ(loop.edges.size(), 4u);
        const HatchEdge& line = loop.edges[0];
        EXPECT_EQ(line.type, 1);
        // The four edge types share one struct. For a line the two points are its start and its
        // end.
        EXPECT_EQ((std::vector<double>{line.x1, line.y1, line.x2, line.y2}),
                  (std::vector<double>{0, 0, 5, 0}));
        const HatchEdge& arc = loop.edges[1];
        EXPECT_EQ(arc.type, 2);
        // For an arc x1,y1 is the centre. The angles are in degrees, and they stay as written even
        // though the arc runs clockwise.
        EXPECT_EQ((std::vector<double>{arc.x1, arc.y1, arc.radius, arc.start_angle, arc.end_angle}),
                  (std::vector<double>{5, 2, 2, 270, 360}));
        EXPECT_EQ(arc.counter_clockwise, 0);
        const HatchEdge& ellipse = loop.edges[2];
        EXPECT_EQ(ellipse.type, 3);
        // For an elliptic arc x2,y2 is the end of the major axis relative to the centre, and
        // `radius` holds the ratio of the minor to the major axis, 0.5, not a length.
        EXPECT_EQ((std::vector<double>{ellipse.x1, ellipse.y1, ellipse.x2, ellipse.y2,
                                       ellipse.radius, ellipse.start_angle, ellipse.end_angle}),
                  (std::vector<double>{3, 4, 2, 0, 0.5, 0, 180}));
        EXPECT_EQ(ellipse.counter_clockwise, 1);
        const HatchEdge& spline = loop.edges[3];
        EXPECT_EQ(spline.type, 4);
        EXPECT_EQ(spline.degree, 3);
        // A spline has control points + degree + 1 knots: 4 + 3 + 1 = 8. The knots use 40, the
        // code that gave the radius and the ratio in the edges before.
        EXPECT_EQ(values(spline.knots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
        EXPECT_EQ(points(spline.control_points),
                  (std::vector<Point2>{{1, 4}, {0, 3}, {0, 1}, {0, 0}}));
        // The two points after the spline's 97 are read as fit points and not as the start of
        // another edge.
        EXPECT_EQ(points(spline.fit_points), (std::vector<Point2>{{1, 4}, {0, 0}}));
        // The spline is not rational (73 is 0) and has no weight groups, so the list is empty and
        // is not filled with ones.
        EXPECT_TRUE(spline.weights.empty());

        ASSERT_EQ(hatch.pattern_lines.size(), 2u);
        const HatchPatternLine& first = hatch.pattern_lines[0];
        EXPECT_EQ((std::vector<double>{first.angle, first.base_x, first.base_y, first.offset_x,
                                       first.offset_y}),
                  (std::vector<double>{60, 0, 0, -5.5, 3.2}));
        // 79 is 0 for the first line, which has no dashes and is therefore continuous. The 53
        // after it has to start the second line.
        EXPECT_TRUE(first.dashes.empty());
        EXPECT_EQ(hatch.pattern_lines[1].angle, 150);
        // 79 announces two dashes. The seed count in 98 and the seed point come straight after
        // them and must not be added to this line.
        EXPECT_EQ(values(hatch.pattern_lines[1].dashes), (std::vector<double>{1.5, -0.5}));
    }
}

} // namespace
