#include "dxf/assembly.h"

#include <algorithm>
#include <array>

namespace qm::dxf {

std::string_view type_name(EntityType type) {
    switch (type) {
    case EntityType::Line:
        return "LINE";
    case EntityType::Circle:
        return "CIRCLE";
    case EntityType::Arc:
        return "ARC";
    case EntityType::Ellipse:
        return "ELLIPSE";
    case EntityType::Text:
        return "TEXT";
    case EntityType::Solid:
        return "SOLID";
    case EntityType::LwPolyline:
        return "LWPOLYLINE";
    case EntityType::Polyline:
        return "POLYLINE";
    case EntityType::Spline:
        return "SPLINE";
    case EntityType::Other:
        return "OTHER";
    }
    return "OTHER";
}

namespace {

using Role = EntityAssembler::Role;

// The types that are counted although not converted.
constexpr std::array<std::string_view, 26> OTHER_KNOWN = {
    "3DFACE",         "3DSOLID",     "ACAD_PROXY_ENTITY",
    "ARCALIGNEDTEXT", "BODY",        "DIMENSION",
    "HELIX",          "IMAGE",       "LEADER",
    "LIGHT",          "MLINE",       "OLEFRAME",
    "OLE2FRAME",      "POINT",       "RAY",
    "REGION",         "RTEXT",       "SECTION",
    "SHAPE",          "TOLERANCE",   "TRACE",
    "DGNUNDERLAY",    "DWFUNDERLAY", "PDFUNDERLAY",
    "WIPEOUT",        "XLINE"};

Role classify(std::string_view name, EntityFields& fields) {
    switch (name.size()) {
    case 3:
        if (name == "ARC") return fields.emplace<ArcFields>(), Role::Converted;
        break;
    case 4:
        if (name == "LINE") return fields.emplace<LineFields>(), Role::Converted;
        if (name == "TEXT") return fields.emplace<TextFields>(), Role::Converted;
        break;
    case 5:
        if (name == "SOLID") return fields.emplace<SolidFields>(), Role::Converted;
        if (name == "MTEXT") return Role::Mtext;
        break;
    case 6:
        if (name == "CIRCLE") return fields.emplace<CircleFields>(), Role::Converted;
        if (name == "SPLINE") return fields.emplace<SplineFields>(), Role::Converted;
        if (name == "VERTEX") return Role::Vertex;
        if (name == "SEQEND") return Role::Seqend;
        if (name == "INSERT") return Role::Insert;
        if (name == "ATTRIB") return Role::Attrib;
        if (name == "ATTDEF") return Role::Attdef;
        if (name == "3DLINE") return fields.emplace<LineFields>(), Role::Converted;
        break;
    case 7:
        if (name == "ELLIPSE") return fields.emplace<EllipseFields>(), Role::Converted;
        break;
    case 8:
        if (name == "POLYLINE") return fields.emplace<PolylineFields>(), Role::Polyline;
        break;
    case 10:
        if (name == "LWPOLYLINE") return fields.emplace<LwPolylineFields>(), Role::Converted;
        break;
    default:
        break;
    }
    for (std::string_view known : OTHER_KNOWN)
        if (known == name) return Role::Known;
    return Role::Unknown;
}

// The field table: which group sets which field of each converted type.
struct ApplyGroup {
    const Tag& tag;
    EntityAssembler& a;

    void operator()(LineFields& f) const {
        switch (tag.code) {
        case 10:
            f.x1 = tag.real;
            break;
        case 20:
            f.y1 = tag.real;
            break;
        case 11:
            f.x2 = tag.real;
            break;
        case 21:
            f.y2 = tag.real;
            break;
        case 39:
            f.thickness = tag.real;
            break;
        default:
            break;
        }
    }
    void operator()(CircleFields& f) const {
        switch (tag.code) {
        case 10:
            f.x = tag.real;
            break;
        case 20:
            f.y = tag.real;
            break;
        case 40:
            f.radius = tag.real;
            break;
        case 39:
            f.thickness = tag.real;
            break;
        default:
            break;
        }
    }
    void operator()(ArcFields& f) const {
        switch (tag.code) {
        case 10:
            f.x = tag.real;
            break;
        case 20:
            f.y = tag.real;
            break;
        case 40:
            f.radius = tag.real;
            break;
        case 50:
            f.start_angle = tag.real;
            break;
        case 51:
            f.end_angle = tag.real;
            break;
        case 39:
            f.thickness = tag.real;
            break;
        default:
            break;
        }
    }
    void operator()(EllipseFields& f) const {
        switch (tag.code) {
        case 10:
            f.x = tag.real;
            break;
        case 20:
            f.y = tag.real;
            break;
        case 11:
            f.major_x = tag.real;
            break;
        case 40:
            f.ratio = tag.real;
            break;
        default:
            break;
        }
    }
    void operator()(TextFields& f) const {
        switch (tag.code) {
        case 10:
            f.x = tag.real;
            break;
        case 20:
            f.y = tag.real;
            break;
        case 40:
            f.height = tag.real;
            break;
        case 50:
            f.rotation = tag.real;
            break;
        case 420:
            f.true_color = static_cast<std::int32_t>(static_cast<std::uint32_t>(tag.integer));
            break;
        case 1:
            a.text_raw = tag.text;
            break;
        case 7:
            a.style_raw = tag.text;
            a.has_style = true;
            break;
        default:
            break;
        }
    }
    void operator()(SolidFields& f) const {
        int corner = tag.code % 10;
        if (corner > 3) {
            if (tag.code == 39) f.thickness = tag.real;
            return;
        }
        if (tag.code >= 10 && tag.code <= 13)
            f.corners[corner].x = tag.real;
        else if (tag.code >= 20 && tag.code <= 23)
            f.corners[corner].y = tag.real;
        else if (tag.code == 39)
            f.thickness = tag.real;
    }
    void operator()(LwPolylineFields& f) const {
        switch (tag.code) {
        case 10:
            a.points.push_back({tag.real, 0});
            break;
        case 20:
            if (!a.points.empty()) a.points.back().y = tag.real;
            break;
        case 39:
            f.thickness = tag.real;
            break;
        default:
            break;
        }
    }
    void operator()(PolylineFields& f) const {
        if (tag.code == 39) f.thickness = tag.real;
    }
    void operator()(SplineFields& f) const {
        switch (tag.code) {
        case 71:
            f.degree = static_cast<std::int32_t>(tag.integer);
            break;
        case 40:
            a.knots.push_back(tag.real);
            break;
        case 10:
            a.xs.push_back(tag.real);
            break;
        case 20:
            a.ys.push_back(tag.real);
            break;
        case 30:
            ++a.z_count;
            break;
        default:
            break;
        }
    }
    void operator()(OtherFields&) const {}
};

} // namespace

void EntityAssembler::close_polyline() {
    auto& poly = std::get<PolylineFields>(drawing.entities[polyline_index].fields);
    poly.vertices = drawing.arena.store(std::span<const Point2>(poly_vertices));
    poly_vertices.clear();
    fold = Fold::None;
}

void EntityAssembler::finish_entity() {
    auto push_other = [&] { drawing.entities.push_back(DxfEntity{OtherFields{}, {}}); };
    switch (role) {
    case Role::None:
    case Role::Unknown:
    case Role::Absorbed:
    case Role::AbsorbedAttrib:
        break;
    case Role::AbsorbedVertex:
        poly_vertices.push_back(vertex);
        break;
    case Role::Converted: {
        DxfEntity entity{std::move(fields), drawing.arena.store(handle)};
        if (auto* text = std::get_if<TextFields>(&entity.fields)) {
            text->value = decode_string(text_raw, decoding, drawing.arena);
            if (has_style) text->style = decode_string(style_raw, decoding, drawing.arena);
        } else if (auto* lw = std::get_if<LwPolylineFields>(&entity.fields)) {
            lw->vertices = drawing.arena.store(std::span<const Point2>(points));
        } else if (auto* spline = std::get_if<SplineFields>(&entity.fields)) {
            size_t n = std::min({xs.size(), ys.size(), z_count});
            points.clear();
            for (size_t i = 0; i < n; ++i) points.push_back({xs[i], ys[i]});
            spline->control_points = drawing.arena.store(std::span<const Point2>(points));
            spline->knots = drawing.arena.store(std::span<const double>(knots));
        }
        drawing.entities.push_back(std::move(entity));
        break;
    }
    case Role::Polyline:
        drawing.entities.push_back(DxfEntity{std::move(fields), drawing.arena.store(handle)});
        polyline_index = drawing.entities.size() - 1;
        poly_vertices.clear();
        fold = Fold::PolylineVertices;
        break;
    case Role::Insert:
        push_other();
        if (attribs_follow) fold = Fold::InsertAttribs;
        break;
    case Role::Vertex:
    case Role::Seqend:
    case Role::Attrib:
    case Role::Attdef:
    case Role::Mtext:
    case Role::Known:
        push_other();
        break;
    }
    role = Role::None;
}

void EntityAssembler::begin(std::string_view name) {
    finish_entity();
    handle = {};
    text_raw = {};
    style_raw = {};
    has_style = false;
    in_app_group = false;
    embedded = false;
    attribs_follow = false;
    vertex = {};
    points.clear();
    xs.clear();
    ys.clear();
    knots.clear();
    z_count = 0;

    Role r = classify(name, fields);
    bool was_attribute = after_attribute;
    after_attribute = false;
    if (r == Role::Mtext && was_attribute) {
        role = Role::Absorbed;
        return;
    }
    if (fold == Fold::PolylineVertices) {
        if (r == Role::Vertex) {
            role = Role::AbsorbedVertex;
            return;
        }
        close_polyline();
        if (r == Role::Seqend) {
            role = Role::Absorbed;
            return;
        }
    } else if (fold == Fold::InsertAttribs) {
        if (r == Role::Attrib) {
            role = Role::AbsorbedAttrib;
            after_attribute = true;
            return;
        }
        fold = Fold::None;
        if (r == Role::Seqend) {
            role = Role::Absorbed;
            return;
        }
    }
    if (r == Role::Attrib || r == Role::Attdef) after_attribute = true;
    role = r;
}

void EntityAssembler::group(const Tag& tag) {
    if (role == Role::None || role == Role::Unknown || role == Role::Absorbed || embedded) return;
    if (tag.code == 102) {
        // Application groups {...} hold other programs' data, never the entity's own fields.
        std::string_view mark = trim_blanks(tag.text);
        if (!mark.empty() && mark.front() == '{')
            in_app_group = true;
        else if (!mark.empty() && mark.back() == '}')
            in_app_group = false;
        return;
    }
    if (in_app_group) return;
    if (tag.code == 101) { // what follows belongs to an embedded object
        embedded = true;
        return;
    }
    switch (role) {
    case Role::AbsorbedVertex:
        if (tag.code == 10)
            vertex.x = tag.real;
        else if (tag.code == 20)
            vertex.y = tag.real;
        return;
    case Role::Insert:
        if (tag.code == 66) attribs_follow = tag.integer == 1;
        return;
    case Role::Converted:
    case Role::Polyline:
        if (tag.code == 5) {
            handle = tag.text;
            return;
        }
        std::visit(ApplyGroup{tag, *this}, fields);
        return;
    default:
        return;
    }
}

void EntityAssembler::end_section() {
    finish_entity();
    if (fold == Fold::PolylineVertices) close_polyline();
    fold = Fold::None;
    after_attribute = false;
}

} // namespace qm::dxf
