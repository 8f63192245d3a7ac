// The entry point and one conversion run: command line, load, dispatch, output, report.
#include <chrono>
#include <csignal>
#include <string>
#include <variant>
#include <vector>

#include "console.h"
#include "conversion_stats.h"
#include "dispatch.h"
#include "dxf/reader.h"
#include "elmt_writer.h"
#include "fatal_stop.h"
#include "file_writer.h"
#include "run_options.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;
using dxf::DxfEntity;

// The drawing and the tree live until the process ends and are never destroyed: freeing
// hundreds of thousands of nodes one by one would only delay the exit. Held here, they stay
// reachable, so leak checkers do not count them.
struct RunData {
    dxf::LoadResult loaded;
    Definition definition;
};
RunData* run_data = nullptr;

constexpr std::string_view USAGE = "Usage: quillmark <drawing.dxf> [-v]";

RunOptions parse_command_line(const std::vector<std::string>& args) {
    if (args.size() < 2) fatal_stop("No file name given.", USAGE);
    RunOptions options;
    options.input_path = args[1];
    options.stdout_mode = args.size() == 3 && args[2] == "-v";
    if (!is_valid_utf8(options.input_path))
        fatal_stop(path_text(options.input_path) + ": the input path is not valid UTF-8");
    return options;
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
    install_stop_handlers();
    std::vector<std::string> args(argv, argv + argc);
    // A closed pipe must surface as a failed write, not kill the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    RunOptions options = parse_command_line(args);

    run_data = new RunData{dxf::load_drawing(options.input_path), {}};
    dxf::LoadResult& loaded = run_data->loaded;
    if (auto* error = std::get_if<dxf::Error>(&loaded)) {
        print_stderr("Error: " + path_text(options.input_path) + ": " + dxf::describe(*error) +
                     "\n");
        return 1;
    }
    const dxf::DxfDrawing& drawing = std::get<dxf::DxfDrawing>(loaded);
    if (!options.stdout_mode) print_stdout(options.input_path + " loaded...\n");

    ConversionStats stats;
    OutputSink sink = open_output(options);
    Definition& definition = run_data->definition;
    definition = start_definition(options.input_path);
    // One node at most per entity: the list never moves its nodes while it grows.
    definition.description.reserve_children(drawing.entities.size());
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
