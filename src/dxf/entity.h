#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "dxf/arena.h"
#include "dxf/field_table.h"

namespace qm::dxf {

// The drawing as read: per entity type a record of its fields with the defaults an entity gets
// when it omits a group, and beside each record the table from group code to field. Z values are
// not kept: the element is flat. Strings are views into the drawing's arena, already UTF-8.
// Lists (vertices, knots, boundary paths) are gathered by the assembler and stored whole.

// A value that is its default to the last bit (not -0 for 0, nor a NaN), so that a record
// left out for holding only defaults reads back the same.
constexpr bool same_bits(double value, double default_value) {
    return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(default_value);
}

// The groups every entity may carry, in a compact form: names as indices into
// DxfDrawing::names (0: not given, i.e. layer "0" and linetype BYLAYER), and what is rarely
// set (linetype scale, invisibility, extrusion) in a side record only when it differs from
// its default.
struct CommonFields {
    std::uint32_t layer = 0;      // 8
    std::uint32_t linetype = 0;   // 6
    std::int32_t true_color = -1; // 420, 0x00RRGGBB; -1 when absent
    std::int16_t color = 256;     // 62: 0 BYBLOCK, 256 BYLAYER, negative on a layer = off
    std::int16_t lineweight = -1; // 370: -1 BYLAYER, -2 BYBLOCK, -3 default, else mm x 100
    std::uint32_t extras = 0;     // 1 + index into DxfDrawing::extras; 0: the defaults
    std::int16_t space = 0;       // 67: 1 paper space, else model space
};
struct EntityExtras {
    double linetype_scale = 1;                                // 48
    std::int16_t invisible = 0;                               // 60
    double extrusion_x = 0, extrusion_y = 0, extrusion_z = 1; // 210, 220, 230
};
// The common groups as they are read, before they are packed into the two records above.
struct CommonGroups {
    std::uint32_t layer = 0;
    std::uint32_t linetype = 0;
    std::int32_t true_color = -1;
    std::int16_t color = 256;
    std::int16_t lineweight = -1;
    std::int16_t invisible = 0;
    std::int16_t space = 0;
    double linetype_scale = 1;
    double extrusion_x = 0, extrusion_y = 0, extrusion_z = 1;
};
inline constexpr auto COMMON_TABLE =
    field_table<COMMON_SLOTS>(std::to_array<FieldRow<CommonGroups>>({
        {8, &CommonGroups::layer},
        {6, &CommonGroups::linetype},
        {62, &CommonGroups::color},
        {420, &CommonGroups::true_color},
        {370, &CommonGroups::lineweight},
        {48, &CommonGroups::linetype_scale},
        {60, &CommonGroups::invisible},
        {67, &CommonGroups::space},
        {210, &CommonGroups::extrusion_x},
        {220, &CommonGroups::extrusion_y},
        {230, &CommonGroups::extrusion_z},
    }));

struct LineFields {
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double thickness = 0;
};
inline constexpr auto LINE_TABLE = field_table(std::to_array<FieldRow<LineFields>>({
    {10, &LineFields::x1},
    {20, &LineFields::y1},
    {11, &LineFields::x2},
    {21, &LineFields::y2},
    {39, &LineFields::thickness},
}));

struct CircleFields {
    double x = 0, y = 0;
    double radius = 0;
    double thickness = 0;
};
inline constexpr auto CIRCLE_TABLE = field_table(std::to_array<FieldRow<CircleFields>>({
    {10, &CircleFields::x},
    {20, &CircleFields::y},
    {40, &CircleFields::radius},
    {39, &CircleFields::thickness},
}));

struct ArcFields {
    double x = 0, y = 0;
    double radius = 0;
    double start_angle = 0; // degrees, counter-clockwise
    double end_angle = 360;
    double thickness = 0;
};
inline constexpr auto ARC_TABLE = field_table(std::to_array<FieldRow<ArcFields>>({
    {10, &ArcFields::x},
    {20, &ArcFields::y},
    {40, &ArcFields::radius},
    {50, &ArcFields::start_angle},
    {51, &ArcFields::end_angle},
    {39, &ArcFields::thickness},
}));

struct EllipseFields {
    double x = 0, y = 0;
    double major_x = 1; // the major axis end relative to the centre
    double ratio = 1;   // minor / major
    double major_y = 0;
    double start_parameter = 0; // radians
    double end_parameter = 2 * std::numbers::pi;
};
inline constexpr auto ELLIPSE_TABLE = field_table(std::to_array<FieldRow<EllipseFields>>({
    {10, &EllipseFields::x},
    {20, &EllipseFields::y},
    {11, &EllipseFields::major_x},
    {21, &EllipseFields::major_y},
    {40, &EllipseFields::ratio},
    {41, &EllipseFields::start_parameter},
    {42, &EllipseFields::end_parameter},
}));

struct TextFields {
    double x = 0, y = 0; // first alignment point
    double height = 1;
    double rotation = 0;         // degrees
    std::int32_t true_color = 0; // 420
    std::int8_t horizontal = 0;  // 72: 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
    std::int8_t vertical = 0;    // 73: 0 baseline, 1 bottom, 2 middle, 3 top
    std::int8_t generation = 0;  // 71: 2 mirrored in X, 4 mirrored in Y
    std::string_view value = {};
    std::string_view style = "STANDARD";
    double x2 = 0, y2 = 0; // second alignment point, meaningful when 72 or 73 is not 0
    double width_factor = 1;
    double oblique = 0; // degrees from vertical
};
inline constexpr auto TEXT_TABLE = field_table<COMMON_SLOTS>(std::to_array<FieldRow<TextFields>>({
    {10, &TextFields::x},
    {20, &TextFields::y},
    {40, &TextFields::height},
    {50, &TextFields::rotation},
    {420, &TextFields::true_color},
    {1, &TextFields::value},
    {7, &TextFields::style},
    {72, &TextFields::horizontal},
    {73, &TextFields::vertical},
    {71, &TextFields::generation},
    {11, &TextFields::x2},
    {21, &TextFields::y2},
    {41, &TextFields::width_factor},
    {51, &TextFields::oblique},
}));

// The rows of a record with four corners: 10/20 to 13/23, then one more.
template <class T> constexpr std::array<FieldRow<T>, 9> corner_rows(FieldRow<T> last) {
    return {{
        {10, &T::corners, 0, false},
        {20, &T::corners, 0, true},
        {11, &T::corners, 1, false},
        {21, &T::corners, 1, true},
        {12, &T::corners, 2, false},
        {22, &T::corners, 2, true},
        {13, &T::corners, 3, false},
        {23, &T::corners, 3, true},
        last,
    }};
}

struct SolidFields {
    Point2 corners[4] = {}; // outline order 1-2-4-3; a triangle repeats the third corner
    double thickness = 0;
};
inline constexpr auto SOLID_TABLE =
    field_table(corner_rows<SolidFields>({39, &SolidFields::thickness}));

// 10 starts a vertex, the 20 after it is its Y, the 40/41 after it its widths and the 42 its
// bulge.
struct LwPolylineFields {
    std::span<const Point2> vertices = {};
    double thickness = 0;
    std::span<const double> bulges = {}; // one per vertex, or empty when every bulge is 0
    std::int16_t flags = 0;              // 70: 1 closed
    // Per vertex the start (x) and end (y) width of its segment, or empty when every one is 0.
    std::span<const Point2> widths = {};
    double constant_width = 0; // 43, for every segment when no vertex has a width
};
inline constexpr auto LWPOLYLINE_TABLE = field_table(std::to_array<FieldRow<LwPolylineFields>>({
    FieldRow<LwPolylineFields>(10),
    FieldRow<LwPolylineFields>(20),
    FieldRow<LwPolylineFields>(40),
    FieldRow<LwPolylineFields>(41),
    FieldRow<LwPolylineFields>(42),
    {39, &LwPolylineFields::thickness},
    {43, &LwPolylineFields::constant_width},
    {70, &LwPolylineFields::flags},
}));

// What a mesh's VERTEX adds to its point: a polyface's face record names its corners.
struct MeshVertex {
    std::int16_t flags = 0;       // 70: 16 frame control point, 64 mesh vertex, 128 polyface vertex
    std::int32_t corners[4] = {}; // 71-74: 1-based, negative when the edge it starts is hidden
};

// What few POLYLINEs have, kept beside the record: a polygon mesh's vertex counts in M and N
// (a polyface's vertex and face counts), its smooth surface's, and the mesh's vertices.
struct PolylineMesh {
    std::int32_t mesh_m = 0, mesh_n = 0;     // 71, 72
    std::int32_t smooth_m = 0, smooth_n = 0; // 73, 74
    // Of a mesh (16 or 64) only: one per vertex.
    std::span<const MeshVertex> mesh_vertices = {};
};
inline constexpr auto POLYLINE_MESH_TABLE = field_table(std::to_array<FieldRow<PolylineMesh>>({
    {71, &PolylineMesh::mesh_m},
    {72, &PolylineMesh::mesh_n},
    {73, &PolylineMesh::smooth_m},
    {74, &PolylineMesh::smooth_n},
}));

// The vertices are the 10/20 and 42 of the VERTEX entities folded into the POLYLINE.
struct PolylineFields {
    std::span<const Point2> vertices = {};
    double thickness = 0;
    std::span<const double> bulges = {}; // one per vertex, or empty when every bulge is 0
    std::int16_t flags = 0; // 70: 1 closed (in M), 8 3-D polyline, 16 mesh, 32 mesh closed in N,
                            // 64 polyface
    // Per vertex the start (x) and end (y) width of its segment, or empty when every one is 0.
    std::span<const Point2> widths = {};
    double start_width = 0, end_width = 0; // 40/41: for a VERTEX that gives none
    // The mesh groups, in the arena; null when the POLYLINE gives none and is no mesh.
    const PolylineMesh* mesh_data = nullptr;

    const PolylineMesh& mesh() const;
};
inline constexpr auto POLYLINE_TABLE = field_table(std::to_array<FieldRow<PolylineFields>>({
    {39, &PolylineFields::thickness},
    {40, &PolylineFields::start_width},
    {41, &PolylineFields::end_width},
    {70, &PolylineFields::flags},
}));
inline constexpr PolylineMesh NO_MESH = {};
inline const PolylineMesh& PolylineFields::mesh() const {
    return mesh_data != nullptr ? *mesh_data : NO_MESH;
}
inline constexpr std::int16_t POLYGON_MESH_FLAG = 16, POLYFACE_MESH_FLAG = 64;
// What a folded VERTEX gives its POLYLINE; a width it does not give is NaN.
struct VertexFields {
    double x = 0, y = 0;
    double bulge = 0;
    double start_width = std::numeric_limits<double>::quiet_NaN();
    double end_width = std::numeric_limits<double>::quiet_NaN();
    std::int16_t flags = 0;
    std::int32_t corner1 = 0, corner2 = 0, corner3 = 0, corner4 = 0;
};
inline constexpr auto VERTEX_TABLE = field_table(std::to_array<FieldRow<VertexFields>>({
    {10, &VertexFields::x},
    {20, &VertexFields::y},
    {40, &VertexFields::start_width},
    {41, &VertexFields::end_width},
    {42, &VertexFields::bulge},
    {70, &VertexFields::flags},
    {71, &VertexFields::corner1},
    {72, &VertexFields::corner2},
    {73, &VertexFields::corner3},
    {74, &VertexFields::corner4},
}));

struct SplineFields {
    std::int32_t degree = 1;
    std::span<const double> knots = {};          // every 40, in file order
    std::span<const Point2> control_points = {}; // 10/20(/30), as many as the fewest of the three
    std::span<const Point2> fit_points = {};     // 11/21, as many as the fewer of the two
    std::int16_t flags = 0;                      // 70: 1 closed, 2 periodic, 4 rational, 8 planar
};
inline constexpr auto SPLINE_TABLE = field_table(std::to_array<FieldRow<SplineFields>>({
    {71, &SplineFields::degree},
    {70, &SplineFields::flags},
    FieldRow<SplineFields>(40),
    FieldRow<SplineFields>(10),
    FieldRow<SplineFields>(20),
    FieldRow<SplineFields>(30),
    FieldRow<SplineFields>(11),
    FieldRow<SplineFields>(21),
}));

struct PointFields {
    double x = 0, y = 0;
    double angle = 0;         // 50: the X axis of the figure $PDMODE draws
    bool angle_given = false; // a 50 was read: a terminal's angle, when the point is one
};
inline constexpr auto POINT_TABLE = field_table(std::to_array<FieldRow<PointFields>>({
    {10, &PointFields::x},
    {20, &PointFields::y},
    {50, &PointFields::angle},
}));

// SOLID's layout, drawn as an outline.
struct TraceFields {
    Point2 corners[4] = {};
    double thickness = 0;
};
inline constexpr auto TRACE_TABLE =
    field_table(corner_rows<TraceFields>({39, &TraceFields::thickness}));

struct Face3dFields {
    Point2 corners[4] = {};           // outline order; a triangle repeats the third corner
    std::int16_t invisible_edges = 0; // 70: 1, 2, 4, 8 for the edges from corner 1, 2, 3, 4
};
inline constexpr auto FACE3D_TABLE =
    field_table(corner_rows<Face3dFields>({70, &Face3dFields::invisible_edges}));

struct MtextFields;
// What most ATTDEFs and ATTRIBs leave at its default, kept beside the record.
struct AttribExtras {
    double x2 = 0, y2 = 0;   // second alignment point
    double width_factor = 1; // 41
    double oblique = 0;      // 51

    bool is_default() const {
        return same_bits(x2, 0) && same_bits(y2, 0) && same_bits(width_factor, 1) &&
               same_bits(oblique, 0);
    }
};
inline constexpr auto ATTRIB_EXTRAS_TABLE = field_table(std::to_array<FieldRow<AttribExtras>>({
    {11, &AttribExtras::x2},
    {21, &AttribExtras::y2},
    {41, &AttribExtras::width_factor},
    {51, &AttribExtras::oblique},
}));

// An ATTDEF, and the text of an ATTRIB. ATTRIB and ATTDEF put the vertical alignment in 74
// (73 is the field length). A multi-line one (R2018) holds an MTEXT after its 101: the groups
// before it that reuse 71, 72 and 11/21 are its own, not the text's, and its 1 is only the
// first line.
struct AttribFields {
    std::string_view value = {};         // 1 (an ATTDEF's default)
    std::string_view tag = {};           // 2
    std::string_view style = "STANDARD"; // 7
    double x = 0, y = 0;                 // first alignment point
    double height = 1;
    double rotation = 0;
    const AttribExtras* extras_data = nullptr; // in the arena; null when all are defaults
    const MtextFields* mtext = nullptr;        // the multi-line form's text, in the drawing's arena
    std::int16_t flags = 0;                    // 70: 1 invisible, 2 constant, 4 verify, 8 preset
    std::int8_t horizontal = 0;                // 72, as TEXT's
    std::int8_t vertical = 0;                  // 74, as TEXT's 73
    std::int8_t generation = 0;                // 71, as TEXT's

    const AttribExtras& extras() const;
};
inline constexpr AttribExtras ATTRIB_DEFAULTS = {};
inline const AttribExtras& AttribFields::extras() const {
    return extras_data != nullptr ? *extras_data : ATTRIB_DEFAULTS;
}
inline constexpr auto ATTRIB_TABLE = field_table(std::to_array<FieldRow<AttribFields>>({
    {1, &AttribFields::value},
    {2, &AttribFields::tag},
    {10, &AttribFields::x},
    {20, &AttribFields::y},
    {40, &AttribFields::height},
    {50, &AttribFields::rotation},
    {70, &AttribFields::flags},
    {72, &AttribFields::horizontal},
    {74, &AttribFields::vertical},
    {71, &AttribFields::generation},
    {7, &AttribFields::style},
}));
// An ATTRIB folded into the INSERT before it, with its own common groups.
struct Attribute {
    AttribFields fields;
    CommonFields common;
};

struct InsertFields {
    std::string_view block = {}; // 2
    double x = 0, y = 0;         // insertion point
    double x_scale = 1, y_scale = 1, z_scale = 1;
    double rotation = 0; // degrees
    double column_spacing = 0, row_spacing = 0;
    std::int16_t columns = 1, rows = 1;         // 70, 71: an array of copies when above 1
    std::span<const Attribute> attributes = {}; // the ATTRIBs after a 66 of 1, up to SEQEND
};
inline constexpr auto INSERT_TABLE = field_table(std::to_array<FieldRow<InsertFields>>({
    {2, &InsertFields::block, FieldKind::Name},
    {10, &InsertFields::x},
    {20, &InsertFields::y},
    {41, &InsertFields::x_scale},
    {42, &InsertFields::y_scale},
    {43, &InsertFields::z_scale},
    {50, &InsertFields::rotation},
    {70, &InsertFields::columns},
    {71, &InsertFields::rows},
    {44, &InsertFields::column_spacing},
    {45, &InsertFields::row_spacing},
}));

// What most MTEXTs leave at its default, kept beside the record: line spacing, the defined
// height and the columns.
struct MtextExtras {
    double spacing_factor = 1; // 44
    double defined_height = 0; // 46: the height of a column
    double column_width = 0;
    double column_gutter = 0;
    std::span<const double> column_heights = {}; // dynamic columns of their own heights
    // A later column of linked MTEXTs: the first one's column width, as its own 41 may hold
    // the width of all the columns.
    double linked_column_width = 0;
    std::int16_t column_type = 0; // 0 none, 1 static, 2 dynamic
    std::int16_t column_count = 0;
    std::int16_t column_auto_height = 0; // dynamic columns all of the defined height
    std::int16_t column_reversed = 0;    // flowing right to left

    bool is_default() const {
        return same_bits(spacing_factor, 1) && same_bits(defined_height, 0) &&
               same_bits(column_width, 0) && same_bits(column_gutter, 0) &&
               column_heights.empty() && same_bits(linked_column_width, 0) && column_type == 0 &&
               column_count == 0 && column_auto_height == 0 && column_reversed == 0;
    }
};
inline constexpr auto MTEXT_EXTRAS_TABLE = field_table(std::to_array<FieldRow<MtextExtras>>({
    {44, &MtextExtras::spacing_factor},
    {46, &MtextExtras::defined_height},
    {75, &MtextExtras::column_type},
    {76, &MtextExtras::column_count},
    {78, &MtextExtras::column_reversed},
    {79, &MtextExtras::column_auto_height},
    {48, &MtextExtras::column_width},
    {49, &MtextExtras::column_gutter},
}));

// The groups after a 101 (columns, R2018) reuse 10 and 11: only their column groups are read,
// and so are the columns of the extended data (ACAD_MTEXT_COLUMN_INFO, before R2018).
struct MtextFields {
    double x = 0, y = 0;                     // insertion point (WCS)
    double height = 1;                       // 40
    double width = 0;                        // 41, the reference rectangle's
    double rotation = 0;                     // 50; 11/21 win when given
    double direction_x = 1, direction_y = 0; // 11, 21: the text's X axis
    std::string_view text = {};          // the 3 chunks and then the 1, joined, with format codes
    std::string_view style = "STANDARD"; // 7
    // In the arena; null when every one is at its default.
    const MtextExtras* extras_data = nullptr;
    std::int16_t attachment = 1;    // 71: 1 top left ... 9 bottom right
    std::int16_t flow = 1;          // 72: 1 left to right, 3 top to bottom, 5 by style
    std::int16_t spacing_style = 1; // 73: 1 at least, 2 exactly
    std::int16_t background = 0;    // 90: the mask behind the text, 0 none

    const MtextExtras& extras() const;
};
inline constexpr auto MTEXT_TABLE = field_table(std::to_array<FieldRow<MtextFields>>({
    {10, &MtextFields::x},
    {20, &MtextFields::y},
    {40, &MtextFields::height},
    {41, &MtextFields::width},
    {50, &MtextFields::rotation},
    {11, &MtextFields::direction_x},
    {21, &MtextFields::direction_y},
    {71, &MtextFields::attachment},
    {72, &MtextFields::flow},
    FieldRow<MtextFields>(3),
    FieldRow<MtextFields>(1),
    {7, &MtextFields::style, FieldKind::Name},
    {73, &MtextFields::spacing_style},
    {90, &MtextFields::background},
}));
inline constexpr MtextExtras MTEXT_DEFAULTS = {};
inline const MtextExtras& MtextFields::extras() const {
    return extras_data != nullptr ? *extras_data : MTEXT_DEFAULTS;
}

static_assert(std::is_trivially_destructible_v<MtextFields>); // kept in the arena

// One edge of a hatch boundary path.
struct HatchEdge {
    std::int16_t type = 0;              // 72: 1 line, 2 circular arc, 3 elliptic arc, 4 spline
    std::int16_t counter_clockwise = 1; // 73 of an arc or ellipse; clockwise ones store 360-angle
    double x1 = 0, y1 = 0;              // 10/20: line start, arc or ellipse centre
    double x2 = 0, y2 = 0; // 11/21: line end, ellipse major axis end relative to the centre
    double radius = 0;     // 40: arc radius, ellipse minor/major ratio
    double start_angle = 0, end_angle = 0; // 50, 51
    // A spline edge: 94 degree, 73 rational, 74 periodic; 40 knots, 10/20 control points,
    // 42 weights, 11/21 fit points.
    std::int32_t degree = 0;
    std::int16_t rational = 0, periodic = 0;
    std::span<const double> knots = {};
    std::span<const Point2> control_points = {};
    std::span<const double> weights = {};
    std::span<const Point2> fit_points = {};
};
// The single-valued groups of an edge; a spline edge reuses 73 and 40 with other meanings,
// and its lists are gathered by the assembler.
inline constexpr auto HATCH_EDGE_TABLE = field_table(std::to_array<FieldRow<HatchEdge>>({
    {10, &HatchEdge::x1},
    {20, &HatchEdge::y1},
    {11, &HatchEdge::x2},
    {21, &HatchEdge::y2},
    {40, &HatchEdge::radius},
    {50, &HatchEdge::start_angle},
    {51, &HatchEdge::end_angle},
    {73, &HatchEdge::counter_clockwise},
}));
inline constexpr auto HATCH_SPLINE_EDGE_TABLE = field_table(std::to_array<FieldRow<HatchEdge>>({
    {94, &HatchEdge::degree},
    {73, &HatchEdge::rational},
    {74, &HatchEdge::periodic},
}));
// One boundary path: a polyline (92 bit 2) or a loop of edges.
struct HatchPath {
    std::int32_t flags = 0;  // 92: 1 external, 2 polyline, 4 derived, 8 text box, 16 outermost
    std::int16_t closed = 0; // 73 of a polyline path
    std::span<const Point2> vertices = {};
    std::span<const double> bulges = {}; // one per vertex when 72 says it has bulges, else empty
    std::span<const HatchEdge> edges = {};
};
// One line family of a pattern, already rotated and scaled by 52/41.
struct HatchPatternLine {
    double angle = 0;                    // 53
    double base_x = 0, base_y = 0;       // 43, 44
    double offset_x = 0, offset_y = 0;   // 45, 46
    std::span<const double> dashes = {}; // 49: dash > 0, gap < 0, dot 0
};
inline constexpr auto HATCH_PATTERN_LINE_TABLE =
    field_table(std::to_array<FieldRow<HatchPatternLine>>({
        {43, &HatchPatternLine::base_x},
        {44, &HatchPatternLine::base_y},
        {45, &HatchPatternLine::offset_x},
        {46, &HatchPatternLine::offset_y},
    }));
// Codes repeat inside a HATCH with other meanings, so the assembler reads its groups in order;
// this table holds only the groups before the paths and after them.
struct HatchFields {
    std::string_view pattern = {}; // 2
    std::int16_t solid = 0;        // 70: 1 solid fill
    std::int16_t style = 0;        // 75: 0 nested loops alternate, 1 outer only, 2 everything
    std::int16_t pattern_type = 1; // 76: 0 user-defined, 1 predefined, 2 custom
    std::int16_t double_lines = 0; // 77
    double pattern_angle = 0;      // 52
    double pattern_scale = 1;      // 41
    std::span<const HatchPath> paths = {};
    std::span<const HatchPatternLine> pattern_lines = {};
};
inline constexpr auto HATCH_TABLE = field_table(std::to_array<FieldRow<HatchFields>>({
    {2, &HatchFields::pattern, FieldKind::Name},
    {70, &HatchFields::solid},
    {75, &HatchFields::style},
    {76, &HatchFields::pattern_type},
    {77, &HatchFields::double_lines},
    {52, &HatchFields::pattern_angle},
    {41, &HatchFields::pattern_scale},
}));

struct DimensionFields {
    std::string_view block = {}; // 2: the block holding the dimension's picture
    double x = 0, y = 0;         // 12/22: where the picture is moved to, for cloned dimensions
    std::int16_t kind = 0;       // 70
};
inline constexpr auto DIMENSION_TABLE = field_table(std::to_array<FieldRow<DimensionFields>>({
    {2, &DimensionFields::block, FieldKind::Name},
    {12, &DimensionFields::x},
    {22, &DimensionFields::y},
    {70, &DimensionFields::kind},
}));

struct LeaderFields {
    std::span<const Point2> vertices = {}; // 10/20 (WCS)
    std::int16_t arrow = 1;                // 71: 0 no arrowhead
    std::int16_t path = 0;                 // 72: 0 straight, 1 spline through the vertices
    std::int16_t hookline = 0;             // 75: 1 the last stretch is a straight hook line
    // The dimension style's arrow size and overall scale as the entity's own extended data
    // (ACAD DSTYLE 41 and 40) overrides them; NaN where it does not.
    double arrow_size = std::numeric_limits<double>::quiet_NaN();
    double dim_scale = std::numeric_limits<double>::quiet_NaN();
};
inline constexpr auto LEADER_TABLE = field_table(std::to_array<FieldRow<LeaderFields>>({
    FieldRow<LeaderFields>(10),
    FieldRow<LeaderFields>(20),
    {71, &LeaderFields::arrow},
    {72, &LeaderFields::path},
    {75, &LeaderFields::hookline},
}));

// One leader line of a MULTILEADER: its vertices from the arrowhead on, then the landing
// point of the leader it belongs to and the dogleg from there.
struct MultileaderLine {
    std::uint32_t first = 0, count = 0; // in MultileaderFields::vertices
    Point2 landing;                     // 10 of the leader, the end of the line
    bool has_landing = false;           // 290 of the leader
    Point2 dogleg{1, 0};                // 11 of the leader: the dogleg's direction
    double dogleg_length = 0;           // 40 of the leader
};
// The block a MULTILEADER shows as its content (172 = 1), as its context places it. Rare, so it
// lives in the arena beside the entity.
struct MultileaderBlock {
    std::string_view record = {};                 // 341 of the context: the BLOCK_RECORD's handle
    double x = 0, y = 0;                          // 15/25: where the block's base point goes
    double x_scale = 1, y_scale = 1, z_scale = 1; // 16/26/36
    double rotation = 0;                          // 46, in radians
    // 93: what BYBLOCK takes inside the block, as a raw colour whose top byte says how the
    // rest reads (0xC0 BYLAYER, 0xC1 BYBLOCK, 0xC2 0xRRGGBB, 0xC3 an ACI).
    std::int32_t color = static_cast<std::int32_t>(0xC1000000u);
};
// The groups of a MULTILEADER repeat with other meanings in each part: the entity's own, its
// context (300 CONTEXT_DATA{ to 301), a leader (302 LEADER{ to 303) and a leader line
// (304 LEADER_LINE{ to 305). What drawing them needs, as the context gives it.
struct MultileaderContext {
    double arrow_size = 4;         // 140 of the context
    std::string_view text = {};    // 304 of the context, with MTEXT's format codes
    double text_x = 0, text_y = 0; // 12/22
    double text_height = 1;        // 41
    double text_direction_x = 1, text_direction_y = 0; // 13/23
    double text_width = 0;                             // 43
    std::int16_t has_text = 0;                         // 290 of the context
    std::int16_t text_attachment = 1;                  // 171: as MTEXT's 71
    std::int16_t text_flow = 1;                        // 172 of the context: as MTEXT's 72
};
struct MultileaderFields {
    std::span<const Point2> vertices = {}; // every leader line's, one stretch per line
    std::span<const MultileaderLine> lines = {};
    // In the arena, beside the record: a rare type need not widen every entity.
    const MultileaderContext* context_data = nullptr;
    const MultileaderBlock* block = nullptr; // null unless the content is a block
    std::int16_t line_type = 1;              // 170: 0 none, 1 straight, 2 spline
    std::int16_t dogleg_enabled = 1;         // 291
    std::int16_t content_type = 2;           // 172: 1 block, 2 MTEXT

    const MultileaderContext& context() const;
};
inline constexpr MultileaderContext NO_CONTEXT = {};
inline const MultileaderContext& MultileaderFields::context() const {
    return context_data != nullptr ? *context_data : NO_CONTEXT;
}
inline constexpr auto MULTILEADER_TABLE =
    field_table<292>(std::to_array<FieldRow<MultileaderFields>>({
        {170, &MultileaderFields::line_type},
        {172, &MultileaderFields::content_type},
        {291, &MultileaderFields::dogleg_enabled},
    }));
inline constexpr auto MULTILEADER_CONTEXT_TABLE =
    field_table<305>(std::to_array<FieldRow<MultileaderContext>>({
        {12, &MultileaderContext::text_x},
        {22, &MultileaderContext::text_y},
        {13, &MultileaderContext::text_direction_x},
        {23, &MultileaderContext::text_direction_y},
        {41, &MultileaderContext::text_height},
        {43, &MultileaderContext::text_width},
        {140, &MultileaderContext::arrow_size},
        {171, &MultileaderContext::text_attachment},
        {172, &MultileaderContext::text_flow},
        {290, &MultileaderContext::has_text},
        {304, &MultileaderContext::text, FieldKind::Text},
    }));
// A table (ACAD_TABLE): a block reference whose anonymous block holds the table's picture.
// Its cells reuse 2, 10, 11 and others with other meanings, so the assembler keeps the first
// of each.
struct AcadTableFields {
    std::string_view block = {};             // 2
    double x = 0, y = 0;                     // 10/20: the insertion point
    double direction_x = 1, direction_y = 0; // 11/21: the table's horizontal direction
};

// Every other type the reader knows, by its DXF name.
struct OtherFields {
    std::string_view name = {};
};

// Alternatives in the order of EntityType.
using EntityFields =
    std::variant<LineFields, CircleFields, ArcFields, EllipseFields, TextFields, SolidFields,
                 LwPolylineFields, PolylineFields, SplineFields, PointFields, TraceFields,
                 Face3dFields, InsertFields, AttribFields, MtextFields, HatchFields,
                 DimensionFields, LeaderFields, MultileaderFields, AcadTableFields, OtherFields>;

enum class EntityType : std::uint8_t {
    Line,
    Circle,
    Arc,
    Ellipse,
    Text,
    Solid,
    LwPolyline,
    Polyline,
    Spline,
    Point,
    Trace,
    Face3d,
    Insert,
    Attdef,
    Mtext,
    Hatch,
    Dimension,
    Leader,
    Multileader,
    AcadTable,
    Other, // every other type the reader knows
};

// Each type's record sits at the type's number in the variant, which DxfEntity::type relies on.
template <EntityType T, class Fields>
inline constexpr bool FIELDS_AT =
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(T), EntityFields>, Fields>;
static_assert(std::variant_size_v<EntityFields> == static_cast<size_t>(EntityType::Other) + 1);
static_assert(
    FIELDS_AT<EntityType::Line, LineFields> && FIELDS_AT<EntityType::Circle, CircleFields> &&
    FIELDS_AT<EntityType::Arc, ArcFields> && FIELDS_AT<EntityType::Ellipse, EllipseFields> &&
    FIELDS_AT<EntityType::Text, TextFields> && FIELDS_AT<EntityType::Solid, SolidFields> &&
    FIELDS_AT<EntityType::LwPolyline, LwPolylineFields> &&
    FIELDS_AT<EntityType::Polyline, PolylineFields> &&
    FIELDS_AT<EntityType::Spline, SplineFields> && FIELDS_AT<EntityType::Point, PointFields> &&
    FIELDS_AT<EntityType::Trace, TraceFields> && FIELDS_AT<EntityType::Face3d, Face3dFields> &&
    FIELDS_AT<EntityType::Insert, InsertFields> && FIELDS_AT<EntityType::Attdef, AttribFields> &&
    FIELDS_AT<EntityType::Mtext, MtextFields> && FIELDS_AT<EntityType::Hatch, HatchFields> &&
    FIELDS_AT<EntityType::Dimension, DimensionFields> &&
    FIELDS_AT<EntityType::Leader, LeaderFields> &&
    FIELDS_AT<EntityType::Multileader, MultileaderFields> &&
    FIELDS_AT<EntityType::AcadTable, AcadTableFields> && FIELDS_AT<EntityType::Other, OtherFields>);

// The types by DXF name. A type the default run does not know (HATCH, ACAD_TABLE) is passed
// over there, as if it were unknown, and not counted.
struct EntityKind {
    std::string_view name = {};
    EntityType type;
    bool counted = true;
};
inline constexpr EntityKind ENTITY_KINDS[] = {
    {"LINE", EntityType::Line},
    {"CIRCLE", EntityType::Circle},
    {"ARC", EntityType::Arc},
    {"ELLIPSE", EntityType::Ellipse},
    {"TEXT", EntityType::Text},
    {"SOLID", EntityType::Solid},
    {"LWPOLYLINE", EntityType::LwPolyline},
    {"POLYLINE", EntityType::Polyline},
    {"SPLINE", EntityType::Spline},
    {"POINT", EntityType::Point},
    {"TRACE", EntityType::Trace},
    {"3DFACE", EntityType::Face3d},
    {"INSERT", EntityType::Insert},
    {"ATTDEF", EntityType::Attdef},
    {"MTEXT", EntityType::Mtext},
    {"HATCH", EntityType::Hatch, false},
    {"DIMENSION", EntityType::Dimension},
    {"LEADER", EntityType::Leader},
    {"MULTILEADER", EntityType::Multileader, false},
    {"ACAD_TABLE", EntityType::AcadTable, false},
    {"3DLINE", EntityType::Line}, // a legacy type with LINE's groups
};

struct DxfEntity {
    EntityFields fields;
    std::string_view handle = {}; // 5, empty when absent
    CommonFields common = {};

    EntityType type() const { return static_cast<EntityType>(fields.index()); }
};
// A drawing holds millions of entities, each as large as the largest record: what a type
// rarely needs goes beside it in the arena (see MtextExtras), not into the record.
static_assert(sizeof(void*) != 8 || sizeof(DxfEntity) <= 152,
              "an entity record grew: move its rare fields into a side record");

// The DXF name of a type ("LINE", ...), or "OTHER".
std::string_view type_name(EntityType type);
// False for a type the default run passes over without counting it.
bool counted_when_not_converted(EntityType type);

// A block definition of the BLOCKS section, its entities read with the same rules as those of
// the ENTITIES section.
struct DxfBlock {
    std::string_view name = {}; // 2
    double x = 0, y = 0;        // 10/20: the base point
    std::int16_t flags = 0;     // 70: 1 anonymous, 2 has attributes, 4 external reference, ...
    std::vector<DxfEntity> entities;
};
inline constexpr auto BLOCK_TABLE = field_table(std::to_array<FieldRow<DxfBlock>>({
    {2, &DxfBlock::name, FieldKind::Name},
    {10, &DxfBlock::x},
    {20, &DxfBlock::y},
    {70, &DxfBlock::flags},
}));

// An entry of the LAYER table.
struct DxfLayer {
    std::string_view name = {};     // 2
    std::string_view linetype = {}; // 6
    std::int32_t true_color = -1;   // 420
    std::int16_t color = 7;         // 62: negative when the layer is off
    std::int16_t lineweight = -3;   // 370
    std::int16_t flags = 0;         // 70: 1 frozen, 4 locked
    std::int16_t plot = 1;          // 290: 0 never plotted

    bool off() const { return color < 0; }
    bool frozen() const { return (flags & 1) != 0; }
};
inline constexpr auto LAYER_TABLE = field_table<COMMON_SLOTS>(std::to_array<FieldRow<DxfLayer>>({
    {2, &DxfLayer::name, FieldKind::Name},
    {6, &DxfLayer::linetype, FieldKind::Name},
    {62, &DxfLayer::color},
    {420, &DxfLayer::true_color},
    {370, &DxfLayer::lineweight},
    {70, &DxfLayer::flags},
    {290, &DxfLayer::plot},
}));

// An entry of the BLOCK_RECORD table.
struct DxfBlockRecord {
    std::string_view handle = {}; // 5
    std::string_view name = {};   // 2
    std::string_view layout = {}; // 340: the handle of the layout drawn by the block, "0" if none
};
inline constexpr auto BLOCK_RECORD_TABLE =
    field_table<COMMON_SLOTS>(std::to_array<FieldRow<DxfBlockRecord>>({
        {5, &DxfBlockRecord::handle},
        {2, &DxfBlockRecord::name, FieldKind::Name},
        {340, &DxfBlockRecord::layout},
    }));

// An entry of the LTYPE table.
struct DxfLinetype {
    std::string_view name = {};           // 2
    double total_length = 0;              // 40
    std::int16_t element_count = 0;       // 73 as written; 0 is continuous
    std::span<const double> pattern = {}; // 49: dash > 0, gap < 0, dot 0
};
inline constexpr auto LTYPE_TABLE = field_table(std::to_array<FieldRow<DxfLinetype>>({
    {2, &DxfLinetype::name, FieldKind::Name},
    {40, &DxfLinetype::total_length},
    {73, &DxfLinetype::element_count},
    FieldRow<DxfLinetype>(49),
}));

// An entry of the STYLE table: how the texts that name it are drawn.
struct DxfStyle {
    std::string_view name = {};      // 2
    std::string_view font_file = {}; // 3: an SHX or TrueType file, or a bare font name
    std::string_view big_font = {};  // 4: the SHX font of Asian characters
    double fixed_height = 0;         // 40: 0 when the texts give their own
    double width_factor = 1;         // 41
    double oblique = 0;              // 50: degrees from vertical
    std::int16_t flags = 0;          // 70: 1 a shape file, not a text style
    std::int8_t generation = 0;      // 71: 2 backwards, 4 upside down
    // The ACAD extended data of a TrueType style: 1000 the family, 1071 its flags (italic
    // bit 24, bold bit 25); -1 when not given.
    std::string_view family = {};
    std::int32_t font_flags = -1;

    bool italic() const { return font_flags >= 0 && (font_flags & 0x01000000) != 0; }
    bool bold() const { return font_flags >= 0 && (font_flags & 0x02000000) != 0; }
};
inline constexpr auto STYLE_TABLE = field_table(std::to_array<FieldRow<DxfStyle>>({
    {2, &DxfStyle::name, FieldKind::Name},
    {3, &DxfStyle::font_file},
    {4, &DxfStyle::big_font},
    {40, &DxfStyle::fixed_height},
    {41, &DxfStyle::width_factor},
    {50, &DxfStyle::oblique},
    {70, &DxfStyle::flags},
    {71, &DxfStyle::generation},
}));

// The header variables the drawing's look depends on.
struct DxfHeader {
    std::int16_t insunits = 0; // $INSUNITS: 0 unitless, 1 in, 4 mm, 6 m, ...
    std::int16_t pdmode = 0;   // $PDMODE
    double ltscale = 1;        // $LTSCALE
    double pdsize = 0;         // $PDSIZE
    Point2 extmin, extmax;     // $EXTMIN, $EXTMAX; may be stale
    double dimasz = 2.5;       // $DIMASZ, the arrow size; the usual metric one when absent
    double dimscale = 1;       // $DIMSCALE
};
struct HeaderRow {
    std::string_view variable = {};
    std::int16_t code;
    std::int16_t DxfHeader::*int16 = nullptr;
    double DxfHeader::*real = nullptr;
    double Point2::*axis = nullptr;
    Point2 DxfHeader::*point = nullptr;
};
inline constexpr HeaderRow HEADER_ROWS[] = {
    {"$INSUNITS", 70, &DxfHeader::insunits},
    {"$PDMODE", 70, &DxfHeader::pdmode},
    {"$LTSCALE", 40, nullptr, &DxfHeader::ltscale},
    {"$PDSIZE", 40, nullptr, &DxfHeader::pdsize},
    {"$DIMASZ", 40, nullptr, &DxfHeader::dimasz},
    {"$DIMSCALE", 40, nullptr, &DxfHeader::dimscale},
    {"$EXTMIN", 10, nullptr, nullptr, &Point2::x, &DxfHeader::extmin},
    {"$EXTMIN", 20, nullptr, nullptr, &Point2::y, &DxfHeader::extmin},
    {"$EXTMAX", 10, nullptr, nullptr, &Point2::x, &DxfHeader::extmax},
    {"$EXTMAX", 20, nullptr, nullptr, &Point2::y, &DxfHeader::extmax},
};

// The whole drawing. The ENTITIES section in file order is what the default run converts; the
// rest is kept for drawing it the way CAD shows it. Views point into `arena`.
struct DxfDrawing {
    std::vector<DxfEntity> entities;
    std::vector<DxfBlock> blocks;
    std::vector<DxfLayer> layers;
    std::vector<DxfLinetype> linetypes;
    std::vector<DxfBlockRecord> block_records;
    std::vector<DxfStyle> styles;
    DxfHeader header;
    std::vector<std::string_view> names = {std::string_view{}}; // CommonFields' layer, linetype
    std::vector<EntityExtras> extras;
    // What a lenient load passed over, one line each, for the driver to print as warnings.
    std::vector<std::string> warnings;
    Arena arena;

    std::string_view name(std::uint32_t id) const { return id < names.size() ? names[id] : ""; }
    EntityExtras extras_of(const CommonFields& common) const {
        if (common.extras == 0 || common.extras > extras.size()) return {};
        return extras[common.extras - 1];
    }
};

} // namespace qm::dxf
