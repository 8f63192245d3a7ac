// Loads arbitrary bytes as a drawing and converts it as the program does: when a plain load
// succeeds, the default run's walk, then the whole document written out; and, from a
// tolerant load as the full conversion reads, once more as the full conversion draws it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "conversion_stats.h"
#include "diagnostic.h"
#include "dxf/reader.h"
#include "editor_frame.h"
#include "elmt_writer.h"
#include "full_plan.h"
#include "output_stream.h"
#include "primitive_box.h"
#include "primitive_sink.h"
#include "scale_choice.h"
#include "walk.h"

namespace {

// As the full conversion draws it, block references expanded, under a limit that keeps each run
// short.
void convert_full(const qm::dxf::DxfDrawing& drawing, const qm::Definition& definition,
                  qm::OutputStream& out, qm::PrimitiveList& list) {
    constexpr std::uint64_t FUZZ_MAX_PRIMITIVES = 100'000;
    auto planned = qm::plan_full_conversion(drawing, FUZZ_MAX_PRIMITIVES);
    if (auto* plan = std::get_if<qm::FullPlan>(&planned)) {
        qm::DocumentStream full_document =
            qm::begin_document(definition.root, definition.description, out);
        qm::ElementSink full_sink(full_document, {});
        qm::ConversionStats full_stats;
        std::vector<qm::Diagnostic> warnings;
        qm::walk_drawing(drawing, {plan, {}}, list, full_sink, full_stats, &warnings);
        (void)qm::end_document(full_document);
        // The limit holds only while no writer makes more primitives than its estimate says.
        if (full_stats[qm::Counter::Primitives] > plan->primitive_bound) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qm::dxf::LoadResult loaded = qm::dxf::load_drawing_from_bytes(bytes);
    qm::Definition definition = qm::start_definition("fuzz");
    static const int NOWHERE = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    qm::OutputStream out = qm::make_output_stream(NOWHERE);
    qm::PrimitiveList list;
    if (auto* error = std::get_if<qm::dxf::Error>(&loaded)) {
        (void)qm::dxf::describe(*error);
        // The full conversion loads tolerantly: what a plain load refuses may still be drawn.
        // Where the plain load succeeds, the tolerant one reads the same drawing.
        qm::dxf::LoadResult tolerant = qm::dxf::load_drawing_from_bytes(bytes, {.tolerant = true});
        if (auto* refused = std::get_if<qm::dxf::Error>(&tolerant)) {
            (void)qm::dxf::describe(*refused);
            return 0;
        }
        convert_full(std::get<qm::dxf::DxfDrawing>(tolerant), definition, out, list);
        return 0;
    }
    const auto& drawing = std::get<qm::dxf::DxfDrawing>(loaded);
    qm::ConversionStats stats;
    qm::DocumentStream document = qm::begin_document(definition.root, definition.description, out);
    // Inputs of odd length run as with --fit --terminals=0 --scale=auto: a pass at scale 1 for
    // the terminals, the scale chosen (3 taken when none is) with the first terminal moved to
    // the origin, a measuring pass, then the one that writes.
    qm::WalkSettings settings;
    qm::Box content;
    std::vector<qm::Diagnostic> warnings;
    if (size % 2 == 1) {
        settings.options.terminal_layer = "0";
        qm::ConversionStats ignored;
        qm::FrameContent found;
        qm::MeasureSink finding;
        finding.frame = &found;
        qm::walk_drawing(drawing, settings, list, finding, ignored, nullptr);
        std::vector<qm::dxf::Point2> points;
        for (const qm::FrameTerminal& t : found.terminals) points.push_back({t.x, t.y});
        std::optional<qm::dxf::Point2> first;
        if (!points.empty()) first = points.front();
        qm::ScaleChoice choice =
            qm::choose_scale(qm::insunits_scale(drawing.header.insunits), points, first);
        settings.options.scale = choice.outcome == qm::ScaleOutcome::Chosen ? choice.scale : 3;
        if (first) settings.options.origin = {first->x, -first->y};
        qm::FrameContent counted;
        qm::MeasureSink measuring;
        measuring.frame = &counted;
        qm::walk_drawing(drawing, settings, list, measuring, ignored, nullptr);
        content = measuring.box;
        qm::face_terminals(counted, content);
        (void)qm::editor_frame(counted.drawn, counted.terminals);
    }
    qm::ElementSink sink(document, content);
    qm::walk_drawing(drawing, settings, list, sink, stats, &warnings);
    (void)qm::end_document(document);
    convert_full(drawing, definition, out, list);
    return 0;
}
