/*
 * Turns one entity at a time into primitives, hands them to the sink and counts the outcome. An
 * entity is first tried as a terminal point, then its type picks a writer from a table, and what
 * the writer puts into the shared list goes on to the sink. The list is cleared before each writer
 * runs. A refusal or an out-of-range value ends as a warning and one more unsupported entity.
 */
#include "dispatch.h"

#include <string>

#include "console.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/polyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/spline.h"
#include "entity_writer/terminal.h"
#include "entity_writer/text.h"

namespace qm {

using dxf::DxfEntity;
using dxf::EntityType;

const std::array<ConversionKind, 9> CONVERSION_KINDS = {{
    {EntityType::Circle, "Circles", &ConversionStats::circles, write_circle},
    {EntityType::Line, "Lines", &ConversionStats::lines, write_line},
    {EntityType::Arc, "Arcs", &ConversionStats::arcs, write_arc},
    {EntityType::Spline, "Splines", &ConversionStats::splines, write_spline},
    {EntityType::Text, "Texts", &ConversionStats::texts, write_text},
    {EntityType::Ellipse, "Ellipses", &ConversionStats::ellipses, write_ellipse},
    {EntityType::Polyline, "Polylines", &ConversionStats::polylines, write_polyline},
    {EntityType::LwPolyline, "LwPolylines", &ConversionStats::lw_polylines, write_lwpolyline},
    {EntityType::Solid, "Solids", &ConversionStats::solids, write_solid},
}};

namespace {

// The row of each type, by the type's number; none for the types that are not converted.
constexpr size_t TYPE_COUNT = static_cast<size_t>(EntityType::Other) + 1;
// Points into CONVERSION_KINDS, so it has to stay below that table: within one file,
// initialization follows the order of definition.
const std::array<const ConversionKind*, TYPE_COUNT> KIND_OF_TYPE = [] {
    std::array<const ConversionKind*, TYPE_COUNT> table{};
    for (const ConversionKind& kind : CONVERSION_KINDS)
        table[static_cast<size_t>(kind.type)] = &kind;
    return table;
}();

// Draws what the writer put into the list and counts it; values the editor cannot draw (an
// overflow, a NaN) leave the entity out.
void sink_counted(const DxfEntity& entity, const PrimitiveList& list, PrimitiveSink& sink,
                  ConversionStats& stats, std::uint32_t& counter) {
    // One primitive left out is enough to count the whole entity as unsupported instead of under
    // its own type.
    if (sink_primitives(sink, list).left_out > 0) {
        warn_skipped(entity, "a value is out of range", false);
        ++stats.unsupported;
        return;
    }
    ++counter;
}

} // namespace

void warn_skipped(const DxfEntity& entity, std::string_view reason, bool with_handle,
                  std::string_view place) {
    std::string warning = "Warning: ";
    warning += dxf::type_name(entity.type());
    warning += " skipped: ";
    warning += reason;
    // The finished line reads like "Warning: CIRCLE skipped: a value is out of range" and is
    // printed in one call.
    if (with_handle && !entity.handle.empty()) {
        warning += " (handle ";
        warning += entity.handle;
        warning += ')';
    }
    warning += place;
    warning += '\n';
    print_stderr(warning);
}

void dispatch_entity(const DxfEntity& entity, PrimitiveList& list, PrimitiveSink& sink,
                     ConversionStats& stats, const DispatchSettings& settings) {
    // The null test has to precede the dereference of the drawing. A POINT taken here does not
    // reach the table below.
    if (!settings.terminal_layer.empty() && settings.drawing != nullptr &&
        is_terminal_point(entity, *settings.drawing, settings.terminal_layer)) {
        clear(list);
        write_terminal(entity, settings.root, list);
        sink_counted(entity, list, sink, stats, stats.terminals);
        return;
    }
    const ConversionKind* kind = KIND_OF_TYPE[static_cast<size_t>(entity.type())];
    if (kind == nullptr) {
        // No warning is printed for a type without a writer.
        if (dxf::counted_when_not_converted(entity.type())) ++stats.unsupported;
        return;
    }
    clear(list);
    kind->write(entity, settings.root, list);
    // A refusal names what keeps the entity from being drawn; the handle finds it.
    if (list.refusal) {
        warn_skipped(entity, *list.refusal, true);
        ++stats.unsupported;
        return;
    }
    // The arrow binds first: the row yields the member pointer, which then selects the counter
    // inside stats.
    sink_counted(entity, list, sink, stats, stats.*kind->counter);
}

} // namespace qm
