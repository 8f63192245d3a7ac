#include "conversion_kinds.h"

#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/face3d.h"
#include "entity_writer/hatch.h"
#include "entity_writer/leader.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/mtext.h"
#include "entity_writer/point.h"
#include "entity_writer/polyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/spline.h"
#include "entity_writer/text.h"
#include "entity_writer/trace.h"

namespace qm {

using dxf::DxfEntity;
using dxf::EntityType;

namespace {

std::uint64_t one(const DxfEntity&) {
    return 1;
}
std::uint64_t none(const DxfEntity&) {
    return 0;
}
// A single-line attribute is one text; a multi-line one is laid out as an MTEXT, whose lines
// and rules hold at least one byte of its text (or of the tag an ATTDEF may show instead).
std::uint64_t attribute_pieces(const dxf::AttribFields& f) {
    if (f.mtext == nullptr) return 1;
    return std::uint64_t{f.mtext->text.size()} + f.tag.size() + 1;
}
std::uint64_t attribute_texts(const DxfEntity& entity) {
    std::uint64_t pieces = 0;
    for (const dxf::Attribute& attribute : std::get<dxf::InsertFields>(entity.fields).attributes)
        pieces += attribute_pieces(attribute.fields);
    return pieces;
}
std::uint64_t attribute_definition(const DxfEntity& entity) {
    return attribute_pieces(std::get<dxf::AttribFields>(entity.fields));
}
// A band per segment and a line between two of them.
std::uint64_t wide_pieces(std::size_t vertices) {
    return 2 * std::uint64_t{vertices} + 1;
}
std::uint64_t polyline_pieces(const DxfEntity& entity) {
    const auto& f = std::get<dxf::PolylineFields>(entity.fields);
    // A mesh or a polyface may be drawn as many outlines: never more than four per vertex.
    constexpr std::int16_t MESH = 16, POLYFACE = 64;
    if ((f.flags & (MESH | POLYFACE)) != 0) return 4 * std::uint64_t{f.vertices.size()} + 1;
    return f.widths.empty() ? 1 : wide_pieces(f.vertices.size());
}
std::uint64_t lwpolyline_pieces(const DxfEntity& entity) {
    const auto& f = std::get<dxf::LwPolylineFields>(entity.fields);
    if (f.widths.empty() && f.constant_width == 0) return 1;
    return wide_pieces(f.vertices.size());
}
// Every line of a multi-line text holds at least one byte of its text.
std::uint64_t mtext_lines(const DxfEntity& entity) {
    return std::get<dxf::MtextFields>(entity.fields).text.size() + 1;
}
// One polygon of every path, the most it fills; a pattern's lines are not in the estimate but
// in the share of the limit the plan leaves to each pattern hatch.
std::uint64_t hatch_pieces(const DxfEntity& entity) {
    return 2 * std::uint64_t{std::get<dxf::HatchFields>(entity.fields).paths.size()} + 1;
}
std::uint64_t leader_pieces(const DxfEntity& entity) {
    return std::get<dxf::LeaderFields>(entity.fields).vertices.size() + 2;
}
// Per leader line its path, its arrowhead and a dogleg; the text's lines.
std::uint64_t multileader_pieces(const DxfEntity& entity) {
    const auto& f = std::get<dxf::MultileaderFields>(entity.fields);
    return 3 * std::uint64_t{f.lines.size()} + f.context().text.size() + 1;
}
// A dot, four strokes, a circle and a square.
std::uint64_t point_figure_pieces(const DxfEntity&) {
    return 8;
}
std::uint64_t face_edges(const DxfEntity&) {
    return 4;
}

using E = EntityType;
using C = Counter;

} // namespace

const std::array<ConversionKind, 20> CONVERSION_KINDS = {{
    {E::Circle, "CIRCLE", "Circles", C::Circles, write_circle, draw_circle, one},
    {E::Line, "LINE", "Lines", C::Lines, write_line, draw_line, one},
    {E::Arc, "ARC", "Arcs", C::Arcs, write_arc, draw_arc, one},
    {E::Spline, "SPLINE", "Splines", C::Splines, write_spline, draw_spline, one},
    {E::Text, "TEXT", "Texts", C::Texts, write_text, draw_text, one},
    {E::Ellipse, "ELLIPSE", "Ellipses", C::Ellipses, write_ellipse, draw_ellipse, one},
    {E::Polyline, "POLYLINE", "Polylines", C::Polylines, write_polyline, draw_polyline,
     polyline_pieces},
    {E::LwPolyline, "LWPOLYLINE", "LwPolylines", C::LwPolylines, write_lwpolyline, draw_lwpolyline,
     lwpolyline_pieces},
    {E::Solid, "SOLID", "Solids", C::Solids, write_solid, draw_solid, one},
    {E::Insert, "INSERT", "Inserts", C::Inserts, nullptr, nullptr, attribute_texts},
    {E::Mtext, "MTEXT", "MTexts", C::Mtexts, nullptr, draw_mtext, mtext_lines},
    {E::Hatch, "HATCH", "Hatches", C::Hatches, nullptr, draw_hatch, hatch_pieces},
    {E::Dimension, "DIMENSION", "Dimensions", C::Dimensions, nullptr, nullptr, none},
    {E::Leader, "LEADER", "Leaders", C::Leaders, nullptr, draw_leader, leader_pieces},
    // Counted with the leaders: the report keeps its lines.
    {E::Multileader, "MULTILEADER", "Leaders", C::Leaders, nullptr, draw_multileader,
     multileader_pieces},
    {E::Attdef, "ATTDEF", "Attributes", C::Attributes, nullptr, nullptr, attribute_definition},
    {E::Trace, "TRACE", "Traces", C::Traces, nullptr, draw_trace, one},
    {E::Face3d, "3DFACE", "3DFaces", C::Faces3d, nullptr, draw_face3d, face_edges},
    {E::Point, "POINT", "Points", C::Points, nullptr, draw_point, point_figure_pieces},
    {E::AcadTable, "ACAD_TABLE", "Tables", C::Tables, nullptr, nullptr, none},
}};

const std::array<const ConversionKind*, TYPE_COUNT> KIND_OF_TYPE = [] {
    std::array<const ConversionKind*, TYPE_COUNT> table{};
    for (const ConversionKind& kind : CONVERSION_KINDS)
        table[static_cast<size_t>(kind.type)] = &kind;
    return table;
}();

} // namespace qm
