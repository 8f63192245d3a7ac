#include "dispatch.h"

#include <string>

#include <variant>

#include "console.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/polyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/spline.h"
#include "entity_writer/text.h"

namespace qm {

namespace {

using dxf::DxfEntity;
using dxf::EntityType;

// Appends the writer's node and counts it, or, when a value came out of range (one so large
// that the editor cannot draw it, or not a number at all), leaves the primitive out with a
// warning.
void keep_node(const DxfEntity& entity, XmlNode&& node, XmlNode& description,
               std::uint32_t& counter, ConversionStats& stats) {
    if (node.has_out_of_range()) {
        std::string warning = "Warning: ";
        warning += dxf::type_name(entity.type());
        warning += " skipped: a value is out of range\n";
        print_stderr(warning);
        ++stats.unsupported;
        return;
    }
    description.append_child(std::move(node));
    ++counter;
}

template <class Writer>
void convert(const DxfEntity& entity, Writer writer, XmlNode& description, std::uint32_t& counter,
             ConversionStats& stats) {
    keep_node(entity, writer(entity), description, counter, stats);
}

// A SPLINE whose input cannot make a curve is left out, never evaluated, with the breach named.
void convert_spline(const DxfEntity& entity, XmlNode& description, ConversionStats& stats) {
    std::variant<XmlNode, CurveBreach> written = write_spline(entity);
    if (auto* node = std::get_if<XmlNode>(&written)) {
        keep_node(entity, std::move(*node), description, stats.splines, stats);
        return;
    }
    std::string warning = "Warning: SPLINE skipped: " + std::get<CurveBreach>(written).text;
    if (!entity.handle.empty()) {
        warning += " (handle ";
        warning += entity.handle;
        warning += ')';
    }
    warning += '\n';
    print_stderr(warning);
    ++stats.unsupported;
}

} // namespace

void dispatch_entity(const DxfEntity& entity, XmlNode& description, ConversionStats& stats) {
    switch (entity.type()) {
    case EntityType::Line:
        return convert(entity, write_line, description, stats.lines, stats);
    case EntityType::Circle:
        return convert(entity, write_circle, description, stats.circles, stats);
    case EntityType::Arc:
        return convert(entity, write_arc, description, stats.arcs, stats);
    case EntityType::Ellipse:
        return convert(entity, write_ellipse, description, stats.ellipses, stats);
    case EntityType::Text:
        return convert(entity, write_text, description, stats.texts, stats);
    case EntityType::Solid:
        return convert(entity, write_solid, description, stats.solids, stats);
    case EntityType::LwPolyline:
        return convert(entity, write_lwpolyline, description, stats.lw_polylines, stats);
    case EntityType::Polyline:
        return convert(entity, write_polyline, description, stats.polylines, stats);
    case EntityType::Spline:
        return convert_spline(entity, description, stats);
    default:
        if (dxf::counted_when_not_converted(entity.type())) ++stats.unsupported;
        break;
    }
}

} // namespace qm
