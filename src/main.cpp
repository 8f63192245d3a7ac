// The entry point and one conversion run: command line, load, dispatch, output, report.
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "conversion_stats.h"
#include "dispatch.h"
#include "dxf/reader.h"
#include "elmt_writer.h"
#include "fatal_stop.h"
#include "file_writer.h"
#include "full_conversion.h"
#include "library_run.h"
#include "os_support.h"
#include "primitive_box.h"
#include "run_options.h"
#include "shown_text.h"
#include "svg_writer.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;
using dxf::DxfEntity;

// The drawing and the header live until the process ends and are never destroyed: freeing
// the drawing piece by piece would only delay the exit. Held here, they stay reachable, so
// leak checkers do not count them.
struct RunData {
    dxf::LoadResult loaded;
    Definition definition;
};
RunData* run_data = nullptr;

bool nothing_converted(const ConversionStats& stats) {
    for (const ConversionKind& kind : CONVERSION_KINDS)
        if (stats.*kind.counter != 0) return false;
    return stats.terminals == 0;
}

constexpr std::string_view REPORT_HEAD = "Conversion complete!\n\nSTATS\n~~~~~~~~~~~~~~~\n";

void add_report_line(std::string& report, std::string_view label, std::uint64_t value) {
    report += label;
    report += ": ";
    report += std::to_string(value);
    report += '\n';
}

void print_elapsed(Clock::time_point start) {
    Clock::time_point end = Clock::now();
    auto span = end > start ? end - start : Clock::duration::zero();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
    print_stdout("\nTime Elapsed: " + std::to_string(ms) + " ms\n");
}

void print_report(const ConversionStats& stats, const RunOptions& options,
                  Clock::time_point start) {
    std::string report(REPORT_HEAD);
    for (const ConversionKind& kind : CONVERSION_KINDS)
        add_report_line(report, kind.label, stats.*kind.counter);
    add_report_line(report, UNSUPPORTED_LABEL, stats.unsupported);
    if (options.terminal_layer) add_report_line(report, TERMINALS_LABEL, stats.terminals);
    print_stdout(report);
    print_elapsed(start);
}

// The box of what the run draws, from a pass that converts every entity but writes nothing;
// its warnings are left to the pass that writes.
template <class Convert> Box measure_content(Convert& convert) {
    MeasureSink measuring;
    ConversionStats ignored;
    FullStats full_ignored;
    mute_stderr(true);
    convert(measuring, ignored, full_ignored);
    mute_stderr(false);
    return measuring.box;
}

// The frame the element declares from now on.
ElementFrame fit_frame(XmlNode& root, const Box& content) {
    std::optional<ElementFrame> frame = fitted_frame(content);
    if (!frame) {
        print_stderr("Warning: the drawn content is too large for a frame; the frame is kept "
                     "at 10 x 10\n");
        return {};
    }
    root.set_attribute("height", frame->height);
    root.set_attribute("width", frame->width);
    root.set_attribute("hotspot_x", frame->hotspot_x);
    root.set_attribute("hotspot_y", frame->hotspot_y);
    return *frame;
}

bool nothing_drawn(const FullStats& stats) {
    return stats.primitives == 0;
}

void print_full_report(const FullStats& stats, const RunOptions& options, Clock::time_point start) {
    std::string report(REPORT_HEAD);
    for (const FullKind& kind : FULL_KINDS)
        add_report_line(report, kind.label, stats.*kind.counter);
    add_report_line(report, HIDDEN_LABEL, stats.hidden);
    add_report_line(report, UNSUPPORTED_LABEL, stats.unsupported);
    add_report_line(report, PRIMITIVES_LABEL, stats.primitives);
    if (options.terminal_layer) add_report_line(report, TERMINALS_LABEL, stats.terminals);
    print_stdout(report);
    print_elapsed(start);
}

// The picture was drawn beside the element, from the same primitives; it is put in place last.
void write_picture(PictureSink& drawn, OutputFile& picture) {
    open_staging(picture);
    OutputStream out = document_stream(picture);
    if (WriteFailure failed = finish_picture(drawn, out))
        fatal_stop("could not write output file " + shown_text(picture.shown_path) + ": " +
                   os_error_detail(*failed));
    commit_output(picture);
    close_output(picture);
}

// The one file a run must never write is the one it reads: an output that leads to the
// drawing, however it is spelt or linked, is refused before the drawing is read.
void refuse_writing_the_drawing(const RunOptions& options) {
    auto refuse_option = [&](const std::optional<std::string>& path, std::string_view name) {
        if (path && is_the_drawing(*path, options.input_path))
            fatal_stop("option --" + std::string(name) + "=" + shown_text(*path) +
                           " names the drawing being read",
                       USAGE);
    };
    refuse_option(options.output_path, "output");
    refuse_option(options.svg_path, "svg");
    if (options.stdout_mode || options.output_path || !base_name(options.input_path)) return;
    // Only a link, or a file system that takes two names for one file, leads the drawing's own
    // name with ".elmt" back to it.
    std::string element = output_path(options.input_path);
    if (is_the_drawing(element, options.input_path))
        fatal_stop("the element file " + shown_text(element) +
                       " leads to the drawing being read: name another with --output",
                   USAGE);
}

int run_conversion(int argc, char** argv) {
    Clock::time_point start = Clock::now();
    install_stop_handlers();
    reopen_closed_standard_streams();
    std::vector<std::string> args(argv, argv + argc);
    // A closed pipe must surface as a failed write, not kill the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    // Only when no file of that name exists: a drawing called "--help" is still converted.
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "--version") &&
        names_no_file(args[1])) {
        print_stdout(args[1] == "--help" ? usage_text() : "quillmark " QUILLMARK_VERSION "\n");
        return 0;
    }
    // A folder in the drawing's place: every drawing below it, each in a run of its own.
    if (args.size() >= 2 && names_folder(args[1])) return run_library(args);
    // Runs started side by side on one pipe must not mix their lines.
    hold_console();
    RunOptions options = parse_command_line(args);
    refuse_writing_the_drawing(options);

    // The full conversion also opens files that CAD programs open despite faults in their
    // structure.
    run_data = new RunData{dxf::load_drawing(options.input_path, {.tolerant = options.full}), {}};
    dxf::LoadResult& loaded = run_data->loaded;
    if (auto* error = std::get_if<dxf::Error>(&loaded)) {
        std::string message =
            "Error: " + shown_text(options.input_path) + ": " + dxf::describe(*error) + "\n";
        if (options.input_path == "-v")
            message += "Hint: the -v flag goes after the drawing: quillmark <drawing.dxf> -v\n";
        print_stderr(message);
        release_console();
        return 1;
    }
    const dxf::DxfDrawing& drawing = std::get<dxf::DxfDrawing>(loaded);
    // The expansion is counted before anything is made: a drawing over the limit is refused
    // like one that cannot be loaded.
    std::optional<FullPlan> plan;
    if (options.full) {
        auto planned =
            plan_full_conversion(drawing, options.max_primitives.value_or(DEFAULT_MAX_PRIMITIVES));
        if (auto* refusal = std::get_if<std::string>(&planned)) {
            print_stderr("Error: " + shown_text(options.input_path) + ": " + *refusal + "\n");
            release_console();
            return 1;
        }
        plan = std::move(std::get<FullPlan>(planned));
    }
    if (!options.stdout_mode) print_stdout(options.input_path + " loaded...\n");
    if (plan) {
        std::string warnings;
        for (const std::string& warning : drawing.warnings)
            warnings += "Warning: " + warning + "\n";
        for (const std::string& warning : plan->warnings) warnings += "Warning: " + warning + "\n";
        if (!warnings.empty()) print_stderr(warnings);
    }

    ConversionStats stats;
    OutputFile sink = open_output(options.input_path, options.output_path, options.stdout_mode);
    if (!options.stdout_mode)
        print_stdout(sink.shown_path + " was created... \nNow converting " + options.input_path +
                     "...\n");
    std::optional<OutputFile> picture;
    if (options.svg_path) {
        // Checked before converting, as the element's place is.
        picture = locate_file(*options.svg_path);
        if (!options.stdout_mode && same_place(*picture, sink))
            fatal_stop("the picture would replace the element: " + shown_text(*options.svg_path));
    }
    Definition& definition = run_data->definition;
    const std::string_view name_text = options.name_text ? std::string_view(*options.name_text)
                                                         : checked_base_name(options.input_path);
    definition = start_definition(name_text);
    PrimitiveList list;
    FullStats full_stats;
    DispatchSettings settings;
    if (options.scale) settings.root = scaled_root(*options.scale);
    DrawOptions draw_options;
    draw_options.monochrome = options.monochrome;
    draw_options.scale = options.scale.value_or(1);
    if (options.terminal_layer) {
        settings.terminal_layer = *options.terminal_layer;
        draw_options.terminal_layer = *options.terminal_layer;
    }
    settings.drawing = &drawing;
    auto convert = [&](PrimitiveSink& into, ConversionStats& counts, FullStats& full_counts) {
        if (plan) {
            run_full_conversion(drawing, *plan, draw_options, list, into, full_counts);
        } else {
            for (const DxfEntity& entity : drawing.entities)
                dispatch_entity(entity, list, into, counts, settings);
        }
    };
    // The frame and the terminals' sides need the content's box before the header is
    // written: a first pass converts as the second does but only measures.
    Box content;
    if (options.fit || options.terminal_layer) content = measure_content(convert);
    ElementFrame frame; // the header's
    if (options.fit) frame = fit_frame(definition.root, content);
    // The primitives go into the output file as they are made, which no one sees before the
    // run puts it in place: the document is never held whole. A failed write stops the run
    // only once every entity was converted, as if it had been written at the end.
    OutputStream out = document_stream(sink);
    DocumentStream document = begin_document(definition.root, definition.description, out);
    ElementSink element(document, content);
    std::optional<PictureSink> drawn;
    std::optional<SinkPair> both;
    if (picture) {
        drawn.emplace(create_temporary_file(), frame, name_text, content);
        both.emplace(element, *drawn);
    }
    convert(both ? static_cast<PrimitiveSink&>(*both) : element, stats, full_stats);
    if (plan ? nothing_drawn(full_stats) : nothing_converted(stats))
        print_stderr("Warning: the element is empty: nothing in the drawing could be converted\n");
    WriteFailure written = end_document(document);
    if (options.stdout_mode) {
        release_console();
        check_written(sink, written);
        pass_document(sink, print_stdout);
    } else {
        check_written(sink, written);
        if (plan)
            print_full_report(full_stats, options, start);
        else
            print_report(stats, options, start);
        // Printed before the element is put in place: a standard output that cannot be
        // written stops the run with the earlier element file as it was.
        release_console();
        commit_output(sink);
    }
    // The element is in place (or printed) by now; a failure from here on leaves it so.
    if (picture) write_picture(*drawn, *picture);
    close_output(sink);
    return 0;
}

} // namespace
} // namespace qm

int main(int argc, char** argv) {
    return qm::run_conversion(argc, argv);
}
