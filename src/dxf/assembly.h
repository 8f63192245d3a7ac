#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/encoding.h"
#include "dxf/entity.h"
#include "dxf/tag.h"

namespace qm::dxf {

// The strings of one drawing: text decoded into its arena, names (layers, linetypes, blocks)
// decoded once per distinct value and shared by every entity that gives them.
struct TextStore {
    DxfDrawing& drawing;
    const TextDecoding& decoding;
    std::unordered_map<std::string_view, std::uint32_t> ids; // raw bytes (arena copies) -> name
    std::string_view last_raw;
    std::uint32_t last_id = 0;

    std::string_view text(std::string_view raw);
    std::uint32_t name_id(std::string_view raw);
    std::string_view name(std::string_view raw) { return drawing.names[name_id(raw)]; }
};

// The items of a scratch list, copied into the drawing's arena.
template <class T> std::span<const T> stored(Arena& arena, const std::vector<T>& items) {
    return arena.store(std::span<const T>(items));
}

// One record copied into the drawing's arena.
template <class T> const T* allocated(Arena& arena, const T& record) {
    return arena.store(std::span<const T>(&record, 1)).data();
}

// Application groups 102 {...} hold other programs' data, never the fields of the entity or
// table entry they sit in: a 102 opens or closes one.
void follow_app_group(const Tag& tag, bool& inside);

// Sets the field of one row from the group's value. False for a list, which the caller gathers.
template <class T>
bool apply_row(const FieldRow<T>* row, T& record, const Tag& tag, TextStore& store) {
    switch (row->kind) {
    case FieldKind::Real:
        record.*row->real = tag.real;
        return true;
    case FieldKind::Int32:
        record.*row->int32 = static_cast<std::int32_t>(tag.integer);
        return true;
    case FieldKind::Int16:
        record.*row->int16 = static_cast<std::int16_t>(tag.integer);
        return true;
    case FieldKind::Int8:
        record.*row->int8 = static_cast<std::int8_t>(tag.integer);
        return true;
    case FieldKind::Text:
        record.*row->text = store.text(tag.text);
        return true;
    case FieldKind::Name:
        record.*row->text = store.name(tag.text);
        return true;
    case FieldKind::NameId:
        record.*row->name_id = store.name_id(tag.text);
        return true;
    case FieldKind::Corner: {
        Point2& corner = (record.*row->corners)[row->corner];
        (row->y ? corner.y : corner.x) = tag.real;
        return true;
    }
    case FieldKind::List:
        return false;
    }
    return false;
}

// Sets the field a table names for this group. False when the table names none, or names a
// list that the caller gathers.
template <class T, size_t N, std::int32_t S>
bool apply_field(const FieldTable<T, N, S>& table, T& record, const Tag& tag, TextStore& store) {
    const FieldRow<T>* row = table.find(tag.code);
    return row != nullptr && apply_row(row, record, tag, store);
}

// Builds the entity lists of the ENTITIES section and of each block from their tags, one group
// at a time: fills the typed records and applies the folding rules (VERTEX and SEQEND into
// their POLYLINE, ATTRIB and SEQEND into an INSERT that announces them, an MTEXT into the
// ATTRIB or ATTDEF before it). Types the reader does not know are passed over.
struct EntityAssembler {
    enum class Role : std::uint8_t {
        None,
        Typed, // a record in `fields`, read through its table
        Polyline,
        Insert,
        Known,   // counted, not read (also a VERTEX, SEQEND or ATTRIB outside its fold)
        Unknown, // passed over
        Absorbed,
        AbsorbedVertex,
        AbsorbedAttrib,
        BlockHeader, // the groups of 0/BLOCK
    };
    enum class Fold : std::uint8_t { None, PolylineVertices, InsertAttribs };
    enum class MultileaderPart : std::uint8_t { Entity, Context, Leader, Line };
    // Where a HATCH's groups are: the codes repeat with other meanings in each part.
    enum class HatchPart : std::uint8_t {
        Head,
        PathStart,
        PolylinePath,
        EdgePath,
        Edge,
        PathEnd,
        Tail,
        PatternLine,
        Seeds
    };

    DxfDrawing& drawing;
    TextStore& store;
    std::vector<DxfEntity>* out = nullptr; // the list being built; none between blocks

    Role role = Role::None;
    EntityFields fields;
    CommonGroups common;
    std::string_view handle;
    std::string_view other_name;
    bool in_app_group = false; // inside 102 {...}
    bool embedded = false;     // after 101: groups of an embedded object
    bool attribs_follow = false;
    VertexFields vertex;
    Attribute attribute;
    // Where an ATTRIB's or ATTDEF's groups are: its text's, after its subclass marker, in the
    // extended record of the multi-line form, or in the MTEXT after 101 (and past that MTEXT's
    // own embedded object).
    enum class AttributePart : std::uint8_t { Text, Attribute, Xrecord, Mtext, Beyond };
    AttributePart attribute_part = AttributePart::Text;
    // The groups that the multi-line form reuses, as they were before it: put back at its 101.
    struct SingleLineGroups {
        std::int8_t generation = 0, horizontal = 0;
        double x2 = 0, y2 = 0;
    };
    SingleLineGroups single_line;
    bool single_line_kept = false;
    MtextFields attribute_mtext;

    Fold fold = Fold::None;
    bool after_attribute = false; // the entity before was an ATTRIB or ATTDEF
    size_t folding_index = 0;     // the POLYLINE or INSERT in *out
    std::vector<Point2> poly_vertices;
    std::vector<double> poly_bulges;
    bool poly_bulged = false;
    std::vector<Point2> poly_widths;
    bool poly_widened = false;
    bool poly_mesh = false; // the POLYLINE is a mesh: its vertices' flags and corners are kept
    std::vector<MeshVertex> mesh_vertices;
    PolylineMesh fold_mesh; // the mesh groups of the POLYLINE being folded
    std::vector<Attribute> attributes;

    // Lists of the entity being read.
    std::vector<Point2> points;
    std::vector<double> bulges;
    bool bulged = false;
    std::vector<Point2> widths; // as far as the last vertex with a width
    bool widened = false;
    std::vector<double> xs, ys, fit_xs, fit_ys, knots;
    size_t z_count = 0;
    std::string chunks; // MTEXT's 3 and 1
    // MTEXT columns: the heights of dynamic columns, and where the extended data stands.
    std::vector<double> column_heights;
    // The groups kept beside the record, gathered here while the entity is read.
    MtextExtras mtext_extras;
    AttribExtras attrib_extras;
    PolylineMesh mesh_groups;
    MultileaderContext leader_context;
    enum class ColumnData : std::uint8_t { None, Info, Linked, DefinedHeight };
    ColumnData column_data = ColumnData::None;
    std::int64_t column_key = -1; // the group the next value of the column info is for
    std::int64_t heights_left = 0;
    std::vector<std::string> linked_handles; // the later columns the MTEXT names
    std::unordered_map<std::string, double> linked_column_widths;
    // Extended data: inside ACAD's DSTYLE list, and the style variable whose value comes next.
    bool in_dimstyle_overrides = false;
    std::int16_t override_variable = 0;

    // MULTILEADER
    MultileaderPart leader_part = MultileaderPart::Entity;
    std::vector<MultileaderLine> leader_lines;
    size_t first_line_of_leader = 0; // of the leader being read, in leader_lines
    MultileaderLine landing;         // the landing of the leader being read
    MultileaderBlock content_block;  // the block content's groups, kept when 172 says block
    std::uint8_t table_seen = 0;     // ACAD_TABLE: the groups already read, one bit each

    // HATCH
    HatchPart hatch_part = HatchPart::Head;
    bool path_has_bulges = false;
    bool fit_count_seen = false; // the 97 of a spline edge, before the path's own 97
    std::vector<HatchPath> paths;
    std::vector<HatchEdge> edges;
    std::vector<HatchPatternLine> lines;
    std::vector<double> weights, dashes;
    std::vector<Point2> fit;
    HatchPath path;
    HatchEdge edge;
    HatchPatternLine line;
    bool path_open = false, edge_open = false, line_open = false;

    EntityAssembler(DxfDrawing& d, TextStore& s, std::vector<DxfEntity>* list)
        : drawing(d), store(s), out(list) {}

    void begin(std::string_view type_name); // at each 0/<type>
    void group(const Tag& tag);             // every other group of the entity
    void end_section();                     // at 0/ENDSEC
    void begin_block();                     // at 0/BLOCK
    void end_block();                       // at 0/ENDBLK

  private:
    void finish_entity();
    void close_fold();
    void vertex_group(const Tag& tag);
    void gather(const Tag& tag);
    AttribFields* attribute_fields();
    bool attribute_group(AttribFields& f, const Tag& tag);
    void finish_attribute(AttribFields& f);
    void mtext_embedded_group(MtextExtras& mtext, const Tag& tag);
    void mtext_xdata_group(MtextExtras& mtext, const Tag& tag);
    void extended_data(const Tag& tag);
    void multileader_group(const Tag& tag);
    void hatch_group(const Tag& tag);
    void table_group(AcadTableFields& table, const Tag& tag);
    void hatch_polyline_group(const Tag& tag);
    void hatch_edge_group(const Tag& tag);
    void spline_edge_group(const Tag& tag);
    void hatch_tail_group(const Tag& tag);
    void start_hatch_path(const Tag& tag);
    void finish_hatch_path();
    void finish_hatch_edge();
    void finish_pattern_line();
    CommonFields pack_common(const CommonGroups& groups);
};

// 10 starts a vertex, the 20 after it is its Y, the 40/41 its widths and the 42 after it its
// bulge. Inline: it runs for every vertex group of a drawing.
inline void EntityAssembler::vertex_group(const Tag& tag) {
    if (tag.code == 10) {
        points.push_back({tag.real, 0});
        bulges.push_back(0);
    } else if (tag.code == 20) {
        if (!points.empty()) points.back().y = tag.real;
    } else if (tag.code == 42 && !bulges.empty()) {
        bulges.back() = tag.real;
        bulged = bulged || tag.real != 0;
    } else if ((tag.code == 40 || tag.code == 41) && !points.empty()) {
        // Most polylines have no widths: the list grows only when one comes.
        widths.resize(points.size());
        (tag.code == 40 ? widths.back().x : widths.back().y) = tag.real;
        widened = widened || tag.real != 0;
    }
}

} // namespace qm::dxf
