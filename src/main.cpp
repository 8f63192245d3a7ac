// The entry point and one conversion run: command line, load, dispatch, output, report.
#include <chrono>
#include <csignal>
#include <string>
#include <variant>
#include <vector>

#include "console.h"
#include "conversion_stats.h"
#include "dxf/reader.h"
#include "elmt_writer.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/polyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/spline.h"
#include "entity_writer/text.h"
#include "fatal_stop.h"
#include "file_writer.h"
#include "run_options.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;
using dxf::DxfEntity;
using dxf::EntityType;

constexpr std::string_view USAGE = "Usage: quillmark <drawing.dxf> [-v]";

RunOptions parse_command_line(const std::vector<std::string>& args) {
    if (args.size() < 2) fatal_stop("No file name given.", USAGE);
    RunOptions options;
    options.input_path = args[1];
    options.stdout_mode = args.size() == 3 && args[2] == "-v";
    if (!is_valid_utf8(options.input_path)) fatal_stop("the input path is not valid UTF-8");
    return options;
}

// Appends the writer's node and counts it, or, when a value came out of range (an overflow
// the editor cannot display), leaves the primitive out with a warning.
void keep_node(const DxfEntity& entity, XmlNode&& node, XmlNode& description,
               std::uint32_t& counter, ConversionStats& stats) {
    if (node.has_non_finite()) {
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
        ++stats.unsupported;
        break;
    }
}

void print_report(const ConversionStats& stats, Clock::time_point start) {
    std::string report = "Conversion complete!\n\nSTATS\n~~~~~~~~~~~~~~~\n";
    auto line = [&](std::string_view label, std::uint32_t value) {
        report += label;
        report += std::to_string(value);
        report += '\n';
    };
    line("Circles: ", stats.circles);
    line("Lines: ", stats.lines);
    line("Arcs: ", stats.arcs);
    line("Splines: ", stats.splines);
    line("Texts: ", stats.texts);
    line("Ellipses: ", stats.ellipses);
    line("Polylines: ", stats.polylines);
    line("LwPolylines: ", stats.lw_polylines);
    line("Solids: ", stats.solids);
    line("Currently Unsupported: ", stats.unsupported);
    print_stdout(report);

    Clock::time_point end = Clock::now();
    auto span = end > start ? end - start : Clock::duration::zero();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    print_stdout("\nTime Elapsed: " + std::to_string(ms) + " ms\n");
}

int run_conversion(int argc, char** argv) {
    Clock::time_point start = Clock::now();
    std::vector<std::string> args(argv, argv + argc);
    // A closed pipe must surface as a failed write, not kill the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    RunOptions options = parse_command_line(args);

    dxf::LoadResult loaded = dxf::load_drawing(options.input_path);
    if (auto* error = std::get_if<dxf::Error>(&loaded)) {
        print_stderr("Error: " + dxf::describe(*error) + "\n");
        return 1;
    }
    const dxf::DxfDrawing& drawing = std::get<dxf::DxfDrawing>(loaded);
    if (!options.stdout_mode) print_stdout(options.input_path + " loaded...\n");

    ConversionStats stats;
    OutputSink sink = open_output(options);
    Definition definition = start_definition(options.input_path);
    for (const DxfEntity& entity : drawing.entities)
        dispatch_entity(entity, definition.description, stats);
    definition.root.append_child(std::move(definition.description));
    finish_output(sink, definition.root, options);
    if (options.stdout_mode) return 0;
    print_report(stats, start);
    close_output(sink);
    return 0;
}

} // namespace
} // namespace qm

int main(int argc, char** argv) {
    return qm::run_conversion(argc, argv);
}
