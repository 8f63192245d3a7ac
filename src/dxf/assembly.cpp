#include "dxf/assembly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <type_traits>

namespace qm::dxf {

std::string_view type_name(EntityType type) {
    for (const EntityKind& kind : ENTITY_KINDS)
        if (kind.type == type) return kind.name;
    return "OTHER";
}

bool counted_when_not_converted(EntityType type) {
    for (const EntityKind& kind : ENTITY_KINDS)
        if (kind.type == type) return kind.counted;
    // A type without a row counts as unsupported rather than vanishing from the report.
    return true;
}

std::string_view TextStore::text(std::string_view raw) {
    return decode_string(raw, decoding, drawing.arena);
}

// Returns an index into drawing.names. The lookup goes by the raw name, so a repeated name is
// decoded once. Id 0 does not use the shortcut below and is found through the map.
std::uint32_t TextStore::name_id(std::string_view raw) {
    // Entities mostly repeat the name of the one before.
    if (last_id != 0 && raw == last_raw) return last_id;
    auto found = ids.find(raw);
    if (found == ids.end()) {
        // The map keeps this key after the call, so it needs a copy in the arena, whose contents
        // do not move.
        std::string_view key = drawing.arena.store(raw);
        drawing.names.push_back(decode_string(raw, decoding, drawing.arena));
        found = ids.emplace(key, static_cast<std::uint32_t>(drawing.names.size() - 1)).first;
    }
    // Taken from the map's key and not from raw, so that it refers to the arena copy.
    last_raw = found->first;
    last_id = found->second;
    return last_id;
}

namespace {

using Role = EntityAssembler::Role;

// The types that are counted although their groups are not read.
constexpr std::array<std::string_view, 21> OTHER_KNOWN = {"3DSOLID",
                                                          "ACAD_PROXY_ENTITY",
                                                          "ARCALIGNEDTEXT",
                                                          "BODY",
                                                          "HELIX",
                                                          "IMAGE",
                                                          "LIGHT",
                                                          "MLINE",
                                                          "OLEFRAME",
                                                          "OLE2FRAME",
                                                          "RAY",
                                                          "REGION",
                                                          "RTEXT",
                                                          "SECTION",
                                                          "SHAPE",
                                                          "TOLERANCE",
                                                          "DGNUNDERLAY",
                                                          "DWFUNDERLAY",
                                                          "PDFUNDERLAY",
                                                          "WIPEOUT",
                                                          "XLINE"};

// The parts of a fold, told apart from the types by name.
enum class Member : std::uint8_t { None, Vertex, Seqend, Attrib };

// What a name turned out to be. The name is filled in for the Known role, where it is all that
// gets stored.
struct Classified {
    Role role = Role::Unknown;
    Member member = Member::None;
    std::string_view other_name = {};
};

// Alternatives are in the order of EntityType: the record with its defaults, by type.
using Emplace = void (*)(EntityFields&);
// One function per alternative, so that a type number known at run time can reach emplace, which
// needs its index at compile time.
constexpr auto EMPLACE = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<Emplace, sizeof...(I)>{[](EntityFields& f) { f.emplace<I>(); }...};
}
(std::make_index_sequence<std::variant_size_v<EntityFields>>{});

// Puts a fresh default record into fields when the name is a type with a row. For other names
// fields keeps what it held, so its index means something only after the role has been checked. A
// VERTEX, SEQEND or ATTRIB is Known here; begin changes that role when a fold takes it in.
Classified classify(std::string_view name, EntityFields& fields) {
    // The parts of folds first: VERTEX is the most frequent of all.
    if (name == "VERTEX") return {Role::Known, Member::Vertex, "VERTEX"};
    if (name == "SEQEND") return {Role::Known, Member::Seqend, "SEQEND"};
    if (name == "ATTRIB") return {Role::Known, Member::Attrib, "ATTRIB"};
    for (const EntityKind& kind : ENTITY_KINDS) {
        // Length and first character are cheap tests that spare the full comparison where they
        // differ.
        if (kind.name.size() != name.size() || kind.name[0] != name[0] || kind.name != name)
            continue;
        // Relies on the type's number being the index of its record in the variant; reordering one
        // without the other would create the wrong record.
        EMPLACE[static_cast<size_t>(kind.type)](fields);
        if (kind.type == EntityType::Polyline) return {Role::Polyline};
        if (kind.type == EntityType::Insert) return {Role::Insert};
        return {Role::Typed};
    }
    for (std::string_view known : OTHER_KNOWN)
        if (known == name) return {Role::Known, Member::None, known};
    // The defaults mean Role::Unknown: the entity's groups are ignored and nothing is stored for
    // it.
    return {};
}

// Each record's table; HATCH and OTHER have none of the usual kind.
constexpr const auto& table_of(const LineFields*) {
    return LINE_TABLE;
}
constexpr const auto& table_of(const CircleFields*) {
    return CIRCLE_TABLE;
}
constexpr const auto& table_of(const ArcFields*) {
    return ARC_TABLE;
}
constexpr const auto& table_of(const EllipseFields*) {
    return ELLIPSE_TABLE;
}
constexpr const auto& table_of(const TextFields*) {
    return TEXT_TABLE;
}
constexpr const auto& table_of(const SolidFields*) {
    return SOLID_TABLE;
}
constexpr const auto& table_of(const LwPolylineFields*) {
    return LWPOLYLINE_TABLE;
}
constexpr const auto& table_of(const PolylineFields*) {
    return POLYLINE_TABLE;
}
constexpr const auto& table_of(const SplineFields*) {
    return SPLINE_TABLE;
}
constexpr const auto& table_of(const PointFields*) {
    return POINT_TABLE;
}
constexpr const auto& table_of(const TraceFields*) {
    return TRACE_TABLE;
}
constexpr const auto& table_of(const Face3dFields*) {
    return FACE3D_TABLE;
}
constexpr const auto& table_of(const InsertFields*) {
    return INSERT_TABLE;
}
constexpr const auto& table_of(const AttribFields*) {
    return ATTRIB_TABLE;
}
constexpr const auto& table_of(const MtextFields*) {
    return MTEXT_TABLE;
}
constexpr const auto& table_of(const DimensionFields*) {
    return DIMENSION_TABLE;
}
constexpr const auto& table_of(const LeaderFields*) {
    return LEADER_TABLE;
}

// The first `n` of the X and the Y values as points, built in the arena itself: a list of
// every spline spares a vector of its own.
std::span<const Point2> zipped(Arena& arena, const std::vector<double>& xs,
                               const std::vector<double>& ys, size_t n) {
    // Neither list may be shorter than n; the callers pass the smallest of the counts.
    if (n == 0) return {};
    auto* points = static_cast<Point2*>(arena.allocate(n * sizeof(Point2), alignof(Point2)));
    // The arena hands out raw memory, so each point is constructed in place and not assigned.
    for (size_t i = 0; i < n; ++i) std::construct_at(points + i, xs[i], ys[i]);
    return {points, n};
}

// Calls `fn` with the record the variant holds. A chain of index tests that the compiler
// turns into one jump, cheaper than std::visit's table of calls for this many alternatives.
template <class Fn> void visit_record(EntityFields& fields, Fn&& fn) {
    size_t index = fields.index();
    [&]<size_t... I>(std::index_sequence<I...>) {
        // The comma makes a matching term true after its call, which ends the || chain, so fn runs
        // for one alternative at most.
        static_cast<void>(((index == I && (fn(*std::get_if<I>(&fields)), true)) || ...));
    }
    (std::make_index_sequence<std::variant_size_v<EntityFields>>{});
}

} // namespace

// Application groups 102 {...} hold other programs' data, never the fields of the entity or
// table entry they sit in: a 102 opens or closes one.
void follow_app_group(const Tag& tag, bool& inside) {
    // This is a flag and not a depth: text such as "{NAME" sets it, the first "}" clears it
    // however many were opened, and other text leaves it alone.
    std::string_view mark = trim_blanks(tag.text);
    if (!mark.empty() && mark.front() == '{')
        inside = true;
    else if (!mark.empty() && mark.back() == '}')
        inside = false;
}

CommonFields EntityAssembler::pack_common(const CommonGroups& g) {
    CommonFields packed{g.layer, g.linetype, g.true_color, g.color, g.lineweight, 0, g.space};
    if (g.linetype_scale != 1 || g.invisible != 0 || g.extrusion_x != 0 || g.extrusion_y != 0 ||
        g.extrusion_z != 1) {
        drawing.extras.push_back(
            {g.linetype_scale, g.invisible, g.extrusion_x, g.extrusion_y, g.extrusion_z});
        packed.extras = static_cast<std::uint32_t>(drawing.extras.size());
    }
    return packed;
}

void EntityAssembler::close_fold() {
    if (fold == Fold::PolylineVertices) {
        auto& poly = std::get<PolylineFields>((*out)[folding_index].fields);
        poly.vertices = stored(drawing.arena, poly_vertices);
        if (poly_bulged) poly.bulges = stored(drawing.arena, poly_bulges);
        if (poly_widened) poly.widths = stored(drawing.arena, poly_widths);
        if (poly_mesh) fold_mesh.mesh_vertices = stored(drawing.arena, mesh_vertices);
        if (poly_mesh || fold_mesh.mesh_m != 0 || fold_mesh.mesh_n != 0 ||
            fold_mesh.smooth_m != 0 || fold_mesh.smooth_n != 0)
            poly.mesh_data = allocated(drawing.arena, fold_mesh);
        fold_mesh = {};
        poly_vertices.clear();
        poly_bulges.clear();
        mesh_vertices.clear();
        poly_bulged = false;
        poly_widths.clear();
        poly_widened = false;
        poly_mesh = false;
    } else if (fold == Fold::InsertAttribs) {
        auto& insert = std::get<InsertFields>((*out)[folding_index].fields);
        insert.attributes = stored(drawing.arena, attributes);
        attributes.clear();
    }
    fold = Fold::None;
}

void EntityAssembler::finish_entity() {
    switch (role) {
    case Role::None:
    case Role::Unknown:
    case Role::Absorbed:
    case Role::BlockHeader:
        break;
    case Role::AbsorbedVertex:
        poly_vertices.push_back({vertex.x, vertex.y});
        poly_bulges.push_back(vertex.bulge);
        poly_bulged = poly_bulged || vertex.bulge != 0;
        {
            // A vertex without its own widths takes the POLYLINE's.
            const auto& poly = std::get<PolylineFields>((*out)[folding_index].fields);
            Point2 w{std::isnan(vertex.start_width) ? poly.start_width : vertex.start_width,
                     std::isnan(vertex.end_width) ? poly.end_width : vertex.end_width};
            poly_widths.push_back(w);
            poly_widened = poly_widened || w.x != 0 || w.y != 0;
        }
        if (poly_mesh)
            mesh_vertices.push_back(
                {vertex.flags, {vertex.corner1, vertex.corner2, vertex.corner3, vertex.corner4}});
        break;
    case Role::AbsorbedAttrib:
        finish_attribute(attribute.fields);
        attribute.common = pack_common(common);
        if (!attrib_extras.is_default())
            attribute.fields.extras_data = allocated(drawing.arena, attrib_extras);
        attributes.push_back(attribute);
        break;
    case Role::Known:
        // Only its space is read: it decides whether the entity is in the model.
        out->push_back(DxfEntity{OtherFields{other_name}, {}, CommonFields{.space = common.space}});
        break;
    case Role::Typed:
    case Role::Polyline:
    case Role::Insert: {
        Arena& arena = drawing.arena;
        if (auto* lw = std::get_if<LwPolylineFields>(&fields)) {
            lw->vertices = stored(arena, points);
            if (bulged) lw->bulges = stored(arena, bulges);
            if (widened) {
                widths.resize(points.size());
                lw->widths = stored(arena, widths);
            }
        } else if (auto* spline = std::get_if<SplineFields>(&fields)) {
            size_t n = std::min({xs.size(), ys.size(), z_count});
            spline->control_points = zipped(arena, xs, ys, n);
            spline->knots = stored(arena, knots);
            n = std::min(fit_xs.size(), fit_ys.size());
            spline->fit_points = zipped(arena, fit_xs, fit_ys, n);
        } else if (auto* leader = std::get_if<LeaderFields>(&fields)) {
            leader->vertices = stored(arena, points);
        } else if (auto* multi = std::get_if<MultileaderFields>(&fields)) {
            multi->vertices = stored(arena, points);
            multi->lines = stored(arena, leader_lines);
            multi->context_data = allocated(arena, leader_context);
            constexpr std::int16_t BLOCK_CONTENT = 1;
            if (multi->content_type == BLOCK_CONTENT && !content_block.record.empty()) {
                auto* block = static_cast<MultileaderBlock*>(
                    arena.allocate(sizeof(MultileaderBlock), alignof(MultileaderBlock)));
                *block = content_block;
                multi->block = block;
            }
        } else if (auto* mtext = std::get_if<MtextFields>(&fields)) {
            mtext->text = store.text(chunks);
            mtext_extras.column_heights = stored(arena, column_heights);
            for (const std::string& linked : linked_handles)
                linked_column_widths[linked] = mtext_extras.column_width;
            if (!handle.empty()) {
                const auto found = linked_column_widths.find(std::string(handle));
                if (found != linked_column_widths.end())
                    mtext_extras.linked_column_width = found->second;
            }
            if (!mtext_extras.is_default()) mtext->extras_data = allocated(arena, mtext_extras);
        } else if (auto* attdef = std::get_if<AttribFields>(&fields)) {
            finish_attribute(*attdef);
            if (!attrib_extras.is_default()) attdef->extras_data = allocated(arena, attrib_extras);
        } else if (auto* hatch = std::get_if<HatchFields>(&fields)) {
            finish_hatch_path();
            finish_pattern_line();
            hatch->paths = stored(arena, paths);
            hatch->pattern_lines = stored(arena, lines);
        }
        out->push_back(DxfEntity{std::move(fields), arena.store(handle), pack_common(common)});
        if (role == Role::Polyline) {
            folding_index = out->size() - 1;
            fold = Fold::PolylineVertices;
            fold_mesh = mesh_groups;
            const std::int16_t flags = std::get<PolylineFields>(out->back().fields).flags;
            poly_mesh = (flags & (POLYGON_MESH_FLAG | POLYFACE_MESH_FLAG)) != 0;
        } else if (role == Role::Insert && attribs_follow) {
            folding_index = out->size() - 1;
            fold = Fold::InsertAttribs;
        }
        break;
    }
    }
    role = Role::None;
}

void EntityAssembler::begin(std::string_view name) {
    finish_entity();
    handle = {};
    common = {};
    in_app_group = false;
    embedded = false;
    attribs_follow = false;
    points.clear();
    bulges.clear();
    bulged = false;
    widths.clear();
    widened = false;
    xs.clear();
    ys.clear();
    fit_xs.clear();
    fit_ys.clear();
    knots.clear();
    z_count = 0;
    chunks.clear();
    column_heights.clear();
    mtext_extras = {};
    attrib_extras = {};
    mesh_groups = {};
    leader_context = {};
    column_data = ColumnData::None;
    column_key = -1;
    heights_left = 0;
    linked_handles.clear();
    in_dimstyle_overrides = false;
    override_variable = 0;
    leader_part = MultileaderPart::Entity;
    leader_lines.clear();
    content_block = {};
    table_seen = 0;
    hatch_part = HatchPart::Head;
    paths.clear();
    lines.clear();
    attribute_part = AttributePart::Text;
    single_line_kept = false;

    Classified c = classify(name, fields);
    other_name = c.other_name;
    bool was_attribute = after_attribute;
    after_attribute = false;
    bool mtext = c.role == Role::Typed && fields.index() == static_cast<size_t>(EntityType::Mtext);
    if (mtext && was_attribute) {
        role = Role::Absorbed;
        return;
    }
    if (fold == Fold::PolylineVertices) {
        if (c.member == Member::Vertex) {
            role = Role::AbsorbedVertex;
            vertex = {};
            return;
        }
        close_fold();
        if (c.member == Member::Seqend) {
            role = Role::Absorbed;
            return;
        }
    } else if (fold == Fold::InsertAttribs) {
        if (c.member == Member::Attrib) {
            role = Role::AbsorbedAttrib;
            attribute = {};
            after_attribute = true;
            return;
        }
        close_fold();
        if (c.member == Member::Seqend) {
            role = Role::Absorbed;
            return;
        }
    }
    bool attdef =
        c.role == Role::Typed && fields.index() == static_cast<size_t>(EntityType::Attdef);
    if (c.member == Member::Attrib || attdef) after_attribute = true;
    role = out == nullptr ? Role::None : c.role;
}

// Takes the values that repeat within an entity, which a single field cannot hold. It is called
// for codes that have a row in the record's table but that apply_row did not store.
void EntityAssembler::gather(const Tag& tag) {
    switch (static_cast<EntityType>(fields.index())) {
    case EntityType::LwPolyline:
    case EntityType::Leader:
        vertex_group(tag);
        return;
    case EntityType::Spline:
        if (tag.code == 40)
            knots.push_back(tag.real);
        else if (tag.code == 10)
            xs.push_back(tag.real);
        else if (tag.code == 20)
            ys.push_back(tag.real);
        else if (tag.code == 30)
            ++z_count;
        else if (tag.code == 11)
            fit_xs.push_back(tag.real);
        else if (tag.code == 21)
            fit_ys.push_back(tag.real);
        return;
    case EntityType::Mtext:
        chunks += tag.text;
        return;
    default:
        return;
    }
}

// More columns than any drawing has: the list of a hostile file stays small.
constexpr size_t MAX_LINKED_COLUMNS = 1024;

// The R2018 column groups after 101: 71 type, 72 count, 44 width, 45 gutter, 73 auto height,
// 74 reversed, 46 each column's height; 41 the defined height where the entity gives none.
void EntityAssembler::mtext_embedded_group(MtextExtras& mtext, const Tag& tag) {
    switch (tag.code) {
    case 41:
        if (mtext.defined_height == 0) mtext.defined_height = tag.real;
        break;
    case 71:
        mtext.column_type = static_cast<std::int16_t>(tag.integer);
        break;
    case 72:
        mtext.column_count = static_cast<std::int16_t>(tag.integer);
        break;
    case 44:
        mtext.column_width = tag.real;
        break;
    case 45:
        mtext.column_gutter = tag.real;
        break;
    case 73:
        mtext.column_auto_height = static_cast<std::int16_t>(tag.integer);
        break;
    case 74:
        mtext.column_reversed = static_cast<std::int16_t>(tag.integer);
        break;
    case 46:
        column_heights.push_back(tag.real);
        break;
    default:
        break;
    }
}

// The columns in the extended data of the first of linked MTEXTs: between
// ACAD_MTEXT_COLUMN_INFO_BEGIN and _END, pairs of 1070 group number and its value (1070 or
// 1040), where 50 is a count followed by that many 1040 heights; the defined height 46 between
// ACAD_MTEXT_DEFINED_HEIGHT_BEGIN and _END; the handles (1005) of the later columns between
// ACAD_MTEXT_COLUMNS_BEGIN and _END.
void EntityAssembler::mtext_xdata_group(MtextExtras& mtext, const Tag& tag) {
    if (tag.code == 1001) {
        column_data = ColumnData::None;
        return;
    }
    if (tag.code == 1000) {
        column_key = -1;
        if (tag.text == "ACAD_MTEXT_COLUMN_INFO_BEGIN")
            column_data = ColumnData::Info;
        else if (tag.text == "ACAD_MTEXT_COLUMNS_BEGIN")
            column_data = ColumnData::Linked;
        else if (tag.text == "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN")
            column_data = ColumnData::DefinedHeight;
        else
            column_data = ColumnData::None;
        return;
    }
    if (column_data == ColumnData::None) return;
    if (column_data == ColumnData::Linked) {
        if (tag.code == 1005 && linked_handles.size() < MAX_LINKED_COLUMNS)
            linked_handles.emplace_back(tag.text);
        return;
    }
    const bool real = tag.code == 1040;
    if (tag.code != 1070 && !real) return;
    const double value = real ? tag.real : static_cast<double>(tag.integer);
    if (heights_left > 0) {
        column_heights.push_back(value);
        --heights_left;
        return;
    }
    if (column_key < 0) {
        if (!real) column_key = tag.integer;
        return;
    }
    const auto small = [&] {
        return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    };
    switch (column_key) {
    case 75:
        mtext.column_type = small();
        break;
    case 76:
        mtext.column_count = small();
        break;
    case 78:
        mtext.column_reversed = small();
        break;
    case 79:
        mtext.column_auto_height = small();
        break;
    case 48:
        mtext.column_width = value;
        break;
    case 49:
        mtext.column_gutter = value;
        break;
    case 46:
        mtext.defined_height = value;
        break;
    case 50:
        heights_left = std::clamp<std::int64_t>(static_cast<std::int64_t>(small()), 0, 32767);
        break;
    default:
        break;
    }
    column_key = -1;
}

// A LEADER's dimension style overrides: 1001 ACAD, 1000 DSTYLE, then pairs of a 1070 variable
// number and its value. Only the arrow size (41) and the overall scale (40) are kept.
void EntityAssembler::extended_data(const Tag& tag) {
    auto* leader = std::get_if<LeaderFields>(&fields);
    if (leader == nullptr) return;
    if (tag.code == 1001) {
        in_dimstyle_overrides = false;
    } else if (tag.code == 1000) {
        in_dimstyle_overrides = trim_blanks(tag.text) == "DSTYLE";
        override_variable = 0;
    } else if (tag.code == 1070 && in_dimstyle_overrides) {
        override_variable = static_cast<std::int16_t>(tag.integer);
    } else if (tag.code == 1040 && in_dimstyle_overrides) {
        if (override_variable == 41) leader->arrow_size = tag.real;
        if (override_variable == 40) leader->dim_scale = tag.real;
        override_variable = 0;
    }
}

void EntityAssembler::multileader_group(const Tag& tag) {
    auto& f = std::get<MultileaderFields>(fields);
    const std::string_view mark = trim_blanks(tag.text);
    switch (leader_part) {
    case MultileaderPart::Entity:
        if (tag.code == 300 && mark == "CONTEXT_DATA{") {
            leader_part = MultileaderPart::Context;
            return;
        }
        // The entity's own block content handle, where the context gives none.
        if (tag.code == 344 && content_block.record.empty()) {
            content_block.record = trim_blanks(store.text(tag.text));
            return;
        }
        apply_field(MULTILEADER_TABLE, f, tag, store);
        return;
    case MultileaderPart::Context:
        if (tag.code == 301) {
            leader_part = MultileaderPart::Entity;
        } else if (tag.code == 302 && mark == "LEADER{") {
            leader_part = MultileaderPart::Leader;
            landing = {};
            first_line_of_leader = leader_lines.size();
        } else if (tag.code == 341) {
            content_block.record = trim_blanks(store.text(tag.text));
        } else if (tag.code == 15) {
            content_block.x = tag.real;
        } else if (tag.code == 25) {
            content_block.y = tag.real;
        } else if (tag.code == 16) {
            content_block.x_scale = tag.real;
        } else if (tag.code == 26) {
            content_block.y_scale = tag.real;
        } else if (tag.code == 36) {
            content_block.z_scale = tag.real;
        } else if (tag.code == 46) {
            content_block.rotation = tag.real;
        } else if (tag.code == 93) {
            content_block.color = static_cast<std::int32_t>(tag.integer);
        } else {
            apply_field(MULTILEADER_CONTEXT_TABLE, leader_context, tag, store);
        }
        return;
    case MultileaderPart::Leader:
        if (tag.code == 303) {
            // The landing may come before or after the leader's lines.
            for (size_t i = first_line_of_leader; i < leader_lines.size(); ++i) {
                MultileaderLine& piece = leader_lines[i];
                piece.landing = landing.landing;
                piece.has_landing = landing.has_landing;
                piece.dogleg = landing.dogleg;
                piece.dogleg_length = landing.dogleg_length;
            }
            leader_part = MultileaderPart::Context;
        } else if (tag.code == 304 && mark == "LEADER_LINE{") {
            leader_part = MultileaderPart::Line;
            MultileaderLine& piece = leader_lines.emplace_back();
            piece.first = static_cast<std::uint32_t>(points.size());
        } else if (tag.code == 290) {
            landing.has_landing = tag.integer != 0;
        } else if (tag.code == 10) {
            landing.landing.x = tag.real;
        } else if (tag.code == 20) {
            landing.landing.y = tag.real;
        } else if (tag.code == 11) {
            landing.dogleg.x = tag.real;
        } else if (tag.code == 21) {
            landing.dogleg.y = tag.real;
        } else if (tag.code == 40) {
            landing.dogleg_length = tag.real;
        }
        return;
    case MultileaderPart::Line:
        if (tag.code == 305) {
            leader_part = MultileaderPart::Leader;
        } else if (tag.code == 10) {
            points.push_back({tag.real, 0});
            ++leader_lines.back().count;
        } else if (tag.code == 20 && leader_lines.back().count != 0) {
            points.back().y = tag.real;
        }
        return;
    }
}

AttribFields* EntityAssembler::attribute_fields() {
    if (role == Role::AbsorbedAttrib) return &attribute.fields;
    if (role == Role::Typed) return std::get_if<AttribFields>(&fields);
    return nullptr;
}

// The multi-line form of an attribute (R2018): after the subclass marker come 71 (2 multi-line,
// 4 a constant multi-line ATTDEF), 72 and 11/21, or an extended record (100 AcDbXrecord) whose
// 10, 40 and 2 are not the attribute's; then 101 and the MTEXT's own groups up to the next
// entity. True when the group is taken here.
bool EntityAssembler::attribute_group(AttribFields& f, const Tag& tag) {
    if (attribute_part == AttributePart::Beyond) return true;
    if (attribute_part == AttributePart::Mtext) {
        if (tag.code == 101) {
            attribute_part = AttributePart::Beyond;
        } else if (tag.code < 1000 && tag.code != 102 &&
                   !apply_field(MTEXT_TABLE, attribute_mtext, tag, store) &&
                   (tag.code == 1 || tag.code == 3)) {
            chunks += tag.text;
        }
        return true;
    }
    if (in_app_group || tag.code == 102) return false;
    if (tag.code == 100) {
        const std::string_view marker = trim_blanks(tag.text);
        if (marker == "AcDbAttribute" || marker == "AcDbAttributeDefinition")
            attribute_part = AttributePart::Attribute;
        else if (marker == "AcDbXrecord")
            attribute_part = AttributePart::Xrecord;
        return true;
    }
    if (tag.code == 101) {
        if (single_line_kept) {
            f.generation = single_line.generation;
            f.horizontal = single_line.horizontal;
            attrib_extras.x2 = single_line.x2;
            attrib_extras.y2 = single_line.y2;
        }
        // What the MTEXT leaves out, it has from the attribute.
        attribute_mtext = {};
        attribute_mtext.x = f.x;
        attribute_mtext.y = f.y;
        attribute_mtext.height = f.height;
        attribute_mtext.rotation = f.rotation;
        attribute_mtext.style = f.style;
        attribute_part = AttributePart::Mtext;
        return true;
    }
    if (attribute_part == AttributePart::Xrecord) return true;
    if (attribute_part == AttributePart::Attribute && tag.code == 71 && !single_line_kept) {
        single_line = {f.generation, f.horizontal, attrib_extras.x2, attrib_extras.y2};
        single_line_kept = true;
    }
    return false;
}

// An embedded object without text leaves the attribute its single line.
void EntityAssembler::finish_attribute(AttribFields& f) {
    if (attribute_part != AttributePart::Mtext && attribute_part != AttributePart::Beyond) return;
    if (chunks.empty()) return;
    attribute_mtext.text = store.text(chunks);
    void* room = drawing.arena.allocate(sizeof(MtextFields), alignof(MtextFields));
    f.mtext = std::construct_at(static_cast<MtextFields*>(room), attribute_mtext);
}

void EntityAssembler::group(const Tag& tag) {
    if (role == Role::Known && !embedded) {
        if (tag.code == 102)
            follow_app_group(tag, in_app_group);
        else if (tag.code == 101)
            embedded = true;
        else if (tag.code == 67 && !in_app_group)
            common.space = static_cast<std::int16_t>(tag.integer);
        return;
    }
    if (role == Role::None || role == Role::Unknown || role == Role::Absorbed ||
        role == Role::Known)
        return;
    // Attributes and MTEXT read some groups their own way; the other types skip both tests.
    if (role == Role::AbsorbedAttrib ||
        (role == Role::Typed && std::holds_alternative<AttribFields>(fields))) {
        if (attribute_group(*attribute_fields(), tag)) return;
    } else if (role == Role::Typed && fields.index() == static_cast<size_t>(EntityType::Mtext)) {
        if (embedded) {
            mtext_embedded_group(mtext_extras, tag);
            return;
        }
        if (tag.code >= 1000) {
            mtext_xdata_group(mtext_extras, tag);
            return;
        }
    }
    if (embedded) return;
    if (tag.code == 102) {
        follow_app_group(tag, in_app_group);
        return;
    }
    if (in_app_group) return;
    if (tag.code == 101) { // what follows belongs to an embedded object
        embedded = true;
        return;
    }
    switch (role) {
    case Role::AbsorbedVertex:
        apply_field(VERTEX_TABLE, vertex, tag, store);
        return;
    case Role::AbsorbedAttrib:
        apply_field(COMMON_TABLE, common, tag, store);
        if (!apply_field(ATTRIB_TABLE, attribute.fields, tag, store))
            apply_field(ATTRIB_EXTRAS_TABLE, attrib_extras, tag, store);
        return;
    case Role::BlockHeader:
        apply_field(BLOCK_TABLE, drawing.blocks.back(), tag, store);
        return;
    case Role::Insert:
        if (tag.code == 66) {
            attribs_follow = tag.integer == 1;
            return;
        }
        [[fallthrough]];
    case Role::Typed:
    case Role::Polyline:
        if (tag.code == 5) {
            handle = tag.text;
            return;
        }
        if (tag.code >= 1000) {
            extended_data(tag);
            return;
        }
        if (const auto* row = COMMON_TABLE.find(tag.code)) apply_row(row, common, tag, store);
        visit_record(fields, [&](auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, HatchFields>) {
                hatch_group(tag);
            } else if constexpr (std::is_same_v<F, MultileaderFields>) {
                multileader_group(tag);
            } else if constexpr (std::is_same_v<F, AcadTableFields>) {
                table_group(f, tag);
            } else if constexpr (!std::is_same_v<F, OtherFields>) {
                const auto& table = table_of(static_cast<const F*>(nullptr));
                const auto* row = table.find(tag.code);
                if (row == nullptr) {
                    // The groups kept beside the record.
                    if constexpr (std::is_same_v<F, MtextFields>)
                        apply_field(MTEXT_EXTRAS_TABLE, mtext_extras, tag, store);
                    else if constexpr (std::is_same_v<F, AttribFields>)
                        apply_field(ATTRIB_EXTRAS_TABLE, attrib_extras, tag, store);
                    else if constexpr (std::is_same_v<F, PolylineFields>)
                        apply_field(POLYLINE_MESH_TABLE, mesh_groups, tag, store);
                    return;
                }
                if (!apply_row(row, f, tag, store)) gather(tag);
                if constexpr (std::is_same_v<F, PointFields>)
                    if (tag.code == 50) f.angle_given = true;
            }
        });
        return;
    default:
        return;
    }
}

void EntityAssembler::table_group(AcadTableFields& table, const Tag& tag) {
    // The reference's groups come first; the cells after them reuse the codes.
    static constexpr std::int16_t CODES[] = {2, 10, 20, 11, 21};
    for (size_t i = 0; i < std::size(CODES); ++i) {
        if (tag.code != CODES[i]) continue;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if ((table_seen & bit) != 0) return;
        table_seen |= bit;
        switch (tag.code) {
        case 2:
            table.block = store.name(tag.text);
            return;
        case 10:
            table.x = tag.real;
            return;
        case 20:
            table.y = tag.real;
            return;
        case 11:
            table.direction_x = tag.real;
            return;
        default:
            table.direction_y = tag.real;
            return;
        }
    }
}

void EntityAssembler::end_section() {
    // The order matters: a last vertex or attribute joins its list here, before close_fold copies
    // that list into the arena.
    finish_entity();
    close_fold();
    after_attribute = false;
}

void EntityAssembler::begin_block() {
    // The pending entity and fold belong to the previous output list, so they are stored before
    // out changes.
    end_section();
    drawing.blocks.emplace_back();
    out = &drawing.blocks.back().entities;
    // Until the first entity begins, groups fill in the block itself; finish_entity has nothing to
    // store for this role.
    role = Role::BlockHeader;
    // What the last entity of the block before left open ends with it.
    in_app_group = false;
    embedded = false;
}

void EntityAssembler::end_block() {
    end_section();
    // Entities begun while out is null get Role::None and leave no trace.
    out = nullptr;
}

} // namespace qm::dxf
