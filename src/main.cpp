// The entry point and one conversion run: command line, load, walk, output, report.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "conversion_kinds.h"
#include "conversion_stats.h"
#include "diagnostic.h"
#include "dxf/reader.h"
#include "editor_frame.h"
#include "elmt_writer.h"
#include "entity_writer/curve_points.h"
#include "fatal_stop.h"
#include "file_writer.h"
#include "full_plan.h"
#include "library_run.h"
#include "number_text.h"
#include "os_support.h"
#include "primitive_box.h"
#include "run_options.h"
#include "scale_choice.h"
#include "shown_text.h"
#include "svg_writer.h"
#include "walk.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

// The drawing and the header live until the process ends and are never destroyed: freeing
// the drawing piece by piece would only delay the exit. Held here, they stay reachable, so
// leak checkers do not count them.
struct RunData {
    dxf::LoadResult loaded;
    Definition definition;
};
RunData* run_data = nullptr;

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

// What --scale=auto chose, and why.
std::string scale_line(const ScaleChoice& choice, bool terminals_asked) {
    std::string line = "Scale: " + format_number(choice.scale);
    switch (choice.outcome) {
    case ScaleOutcome::Chosen:
        return line + " (chosen so that the terminals lie on the grid)\n";
    case ScaleOutcome::NoneFits:
        return line + " (from $INSUNITS: no scale of the ladder puts the terminals on the grid)\n";
    case ScaleOutcome::NoTerminals:
        break;
    }
    if (!terminals_asked) return line + " (from $INSUNITS: no --terminals to put on the grid)\n";
    return line + " (from $INSUNITS: no terminals to put on the grid)\n";
}

// The default run's types and the unsupported count; the full conversion's every type, the
// hidden entities and the primitives besides; the terminals, and the scale --scale=auto chose.
void print_report(const ConversionStats& stats, const RunOptions& options,
                  const std::optional<ScaleChoice>& chosen, Clock::time_point start) {
    std::string report(REPORT_HEAD);
    for (size_t i = 0; i < CONVERSION_KINDS.size(); ++i) {
        const ConversionKind& kind = CONVERSION_KINDS[i];
        const bool told =
            std::any_of(CONVERSION_KINDS.begin(), CONVERSION_KINDS.begin() + i,
                        [&](const ConversionKind& k) { return k.counter == kind.counter; });
        if (!told && (options.full || converted_by_default_run(kind)))
            add_report_line(report, kind.label, stats[kind.counter]);
    }
    if (options.full) add_report_line(report, HIDDEN_LABEL, stats[Counter::Hidden]);
    add_report_line(report, UNSUPPORTED_LABEL, stats[Counter::Unsupported]);
    if (options.full) add_report_line(report, PRIMITIVES_LABEL, stats[Counter::Primitives]);
    if (options.terminal_layer) add_report_line(report, TERMINALS_LABEL, stats[Counter::Terminals]);
    if (chosen) report += scale_line(*chosen, options.terminal_layer.has_value());
    print_stdout(report);
    print_elapsed(start);
}

// Each line names the drawing as the error lines do, so that a batch's lines keep their owner.
void print_warnings(const RunOptions& options, const std::vector<Diagnostic>& warnings) {
    if (warnings.empty()) return;
    const std::string drawing = shown_text(options.input_path);
    std::string lines;
    for (const Diagnostic& warning : warnings) lines += warning_line(drawing, warning);
    print_stderr(lines);
}

// The box of what the run draws, from a pass that converts every entity but writes nothing;
// its warnings are left to the pass that writes. When `frame` is given, what the editor's
// frame counts is gathered into it, its terminals facing as they will be written.
Box measure_content(const dxf::DxfDrawing& drawing, const WalkSettings& settings,
                    PrimitiveList& list, FrameContent* frame = nullptr) {
    MeasureSink measuring;
    measuring.frame = frame;
    ConversionStats ignored;
    walk_drawing(drawing, settings, list, measuring, ignored, nullptr);
    if (frame != nullptr) face_terminals(*frame, measuring.box);
    return measuring.box;
}

// A curve's chord may stray this share of the drawing's larger side, when that is more than
// the absolute tolerance: it only matters for curves huge against everything else drawn (a
// bulge of a million), which would otherwise be cut into the most chords an arc may have.
constexpr double RELATIVE_TOLERANCE = 1e-5;

std::string points_refusal(std::uint64_t limit) {
    return "its curves would write more than " + std::to_string(limit) +
           " polygon points, the limit (--max-primitives)";
}

// The full conversion's chord tolerance, from the plan's rough size of the drawing: a side
// that is not finite gives none of its own.
double full_tolerance(const FullPlan& plan, double scale) {
    const double side = plan.drawn_side * std::fabs(scale);
    return std::isfinite(side) ? std::max(CURVE_TOLERANCE, RELATIVE_TOLERANCE * side)
                               : CURVE_TOLERANCE;
}
// Past this magnitude a coordinate loses its units digit and its text runs to sixteen digits
// and more, which neither the editor nor XML tools take well; only --scale can be asked to go
// there.
constexpr double MAX_SCALED_REACH = 1e15;

std::string short_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// How far from the origin the content goes, along either axis.
double reach_of(const Box& content) {
    if (content.empty()) return 0;
    return std::max({std::fabs(content.min_x), std::fabs(content.max_x), std::fabs(content.min_y),
                     std::fabs(content.max_y)});
}

void refuse_far_reach(const Box& content, double scale, const std::string& input_path) {
    double reach = reach_of(content);
    if (reach > MAX_SCALED_REACH)
        fatal_stop(shown_text(input_path) + ": at --scale=" + short_number(scale) +
                   " the drawing reaches " + short_number(reach) +
                   " units from the origin, past the 1e15 that the element's numbers hold");
}

// The frame the editor would save for the content, so that a save in it keeps ours; the
// frame the element declares from now on.
ElementFrame fit_frame(XmlNode& root, const Box& content, const FrameContent& counted,
                       const std::string& input_path) {
    std::optional<ElementFrame> frame = editor_frame(counted.drawn, counted.terminals);
    if (!frame)
        fatal_stop(shown_text(input_path) + ": the drawn content reaches " +
                   short_number(reach_of(content)) +
                   " units from the origin, past the 1e9 that a frame holds (--fit)");
    root.set_attribute("height", frame->height);
    root.set_attribute("width", frame->width);
    root.set_attribute("hotspot_x", frame->hotspot_x);
    root.set_attribute("hotspot_y", frame->hotspot_y);
    return *frame;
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

std::string error_line(const RunOptions& options, const std::string& description) {
    return "Error: " + shown_text(options.input_path) + ": " + description + "\n";
}

// Refuses the run whose polygons would hold more points than the limit: one error line, the
// output's staging file gone, status 1 as for an expansion over the limit.
[[noreturn]] void refuse_points(const RunOptions& options, std::uint64_t limit, OutputFile& sink) {
    discard_output(sink);
    print_stderr(error_line(options, points_refusal(limit)));
    release_console();
    std::exit(1);
}

// The loaded drawing, or none when it cannot be loaded or, under --full, its expansion is
// over the limit (counted before anything is made): either is told as an error line.
const dxf::DxfDrawing* load(const RunOptions& options, std::optional<FullPlan>& plan) {
    // The full conversion also opens files that CAD programs open despite faults in their
    // structure.
    run_data = new RunData{dxf::load_drawing(options.input_path, {.tolerant = options.full}), {}};
    dxf::LoadResult& loaded = run_data->loaded;
    if (auto* error = std::get_if<dxf::Error>(&loaded)) {
        std::string message = error_line(options, dxf::describe(*error));
        if (options.input_path == "-v")
            message += "Hint: the -v flag goes after the drawing: quillmark <drawing.dxf> -v\n";
        print_stderr(message);
        return nullptr;
    }
    const dxf::DxfDrawing& drawing = std::get<dxf::DxfDrawing>(loaded);
    if (!options.full) return &drawing;
    auto planned =
        plan_full_conversion(drawing, options.max_primitives.value_or(DEFAULT_MAX_PRIMITIVES));
    if (auto* refusal = std::get_if<std::string>(&planned)) {
        print_stderr(error_line(options, *refusal));
        return nullptr;
    }
    plan = std::move(std::get<FullPlan>(planned));
    return &drawing;
}

// What the reader passed over and what the plan cut or could not find.
std::vector<Diagnostic> load_warnings(const dxf::DxfDrawing& drawing,
                                      const std::optional<FullPlan>& plan) {
    std::vector<Diagnostic> warnings;
    for (const std::string& text : drawing.warnings)
        warnings.push_back(drawing_diagnostic(DiagnosticKind::Read, text));
    if (plan) warnings.insert(warnings.end(), plan->warnings.begin(), plan->warnings.end());
    return warnings;
}

WalkSettings walk_settings(const RunOptions& options, const std::optional<FullPlan>& plan) {
    WalkSettings settings;
    if (plan) settings.plan = &*plan;
    settings.options.monochrome = options.monochrome;
    settings.options.scale = options.scale.value_or(1);
    if (plan) settings.options.max_points = options.max_primitives.value_or(DEFAULT_MAX_PRIMITIVES);
    if (options.terminal_layer) settings.options.terminal_layer = *options.terminal_layer;
    return settings;
}

// The scale --scale=auto takes, from the drawing's unit and the terminals a pass at scale 1
// finds; with --fit the hotspot goes to the first of them, which then lies on the origin.
struct AutoScale {
    ScaleChoice choice;
    std::optional<dxf::Point2> origin; // in drawing coordinates
};

AutoScale auto_scale(const dxf::DxfDrawing& drawing, const WalkSettings& unscaled, bool fit) {
    PrimitiveList list;
    FrameContent counted;
    measure_content(drawing, unscaled, list, &counted);
    std::vector<dxf::Point2> points;
    points.reserve(counted.terminals.size());
    for (const FrameTerminal& terminal : counted.terminals)
        points.push_back({terminal.x, terminal.y});
    AutoScale result;
    std::optional<dxf::Point2> hotspot;
    if (fit && !points.empty()) {
        hotspot = points.front();
        // The element's y points down, the drawing's up.
        result.origin = dxf::Point2{hotspot->x, -hotspot->y};
    }
    result.choice = choose_scale(insunits_scale(drawing.header.insunits), points, hotspot);
    return result;
}

// Converts the drawing into the element's sink, and into `drawn` when a picture is asked
// for, its warnings printed; the counts.
ConversionStats write_element(const dxf::DxfDrawing& drawing, const WalkSettings& settings,
                              const RunOptions& options, OutputFile& sink,
                              std::optional<PictureSink>& drawn) {
    Definition& definition = run_data->definition;
    const std::string_view name_text = options.name_text ? std::string_view(*options.name_text)
                                                         : checked_base_name(options.input_path);
    definition = start_definition(name_text);
    PrimitiveList list;
    // The frame and the terminals' sides need the content's box before the header is
    // written: a first pass converts as the second does but only measures.
    Box content;
    FrameContent counted;
    if (options.fit || options.terminal_layer || options.scale)
        content = measure_content(drawing, settings, list, options.fit ? &counted : nullptr);
    if (options.scale) refuse_far_reach(content, *options.scale, options.input_path);
    ElementFrame frame; // the header's
    if (options.fit) frame = fit_frame(definition.root, content, counted, options.input_path);
    // The primitives go into the output file as they are made, which no one sees before the
    // run puts it in place: the document is never held whole. A failed write stops the run
    // only once every entity was converted, as if it had been written at the end.
    OutputStream out = document_stream(sink);
    DocumentStream document = begin_document(definition.root, definition.description, out);
    ElementSink element(document, content);
    std::optional<SinkPair> both;
    if (options.svg_path) {
        drawn.emplace(create_temporary_file(), frame, name_text, content);
        both.emplace(element, *drawn);
    }
    ConversionStats stats;
    std::vector<Diagnostic> warnings;
    if (!walk_drawing(drawing, settings, list, both ? static_cast<PrimitiveSink&>(*both) : element,
                      stats, &warnings))
        refuse_points(options, settings.options.max_points, sink);
    print_warnings(options, warnings);
    WriteFailure written = end_document(document);
    if (options.stdout_mode) {
        release_console();
        check_written(sink, written);
        pass_document(sink, print_stdout);
    } else {
        check_written(sink, written);
    }
    return stats;
}

int run_conversion(int argc, char** argv) {
    Clock::time_point start = Clock::now();
    install_stop_handlers();
    reopen_closed_standard_streams();
    std::vector<std::string> args(argv, argv + argc);
    // A closed pipe must surface as a failed write, not kill the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    CommandLine command = read_command_line(args);
    if (command.request != Request::Convert) {
        print_stdout(command.request == Request::Help ? usage_text()
                                                      : "quillmark " QUILLMARK_VERSION "\n");
        return 0;
    }
    // A folder in the drawing's place: every drawing below it, each in a run of its own.
    if (args.size() >= 2 && names_folder(args[1])) return run_library(args);
    // Runs started side by side on one pipe must not mix their lines.
    hold_console();
    RunOptions options = options_or_stop(std::move(command));
    refuse_writing_the_drawing(options);

    std::optional<FullPlan> plan;
    const dxf::DxfDrawing* drawing = load(options, plan);
    if (drawing == nullptr) {
        release_console();
        return 1;
    }
    if (!options.stdout_mode) print_stdout(options.input_path + " loaded...\n");
    print_warnings(options, load_warnings(*drawing, plan));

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
    WalkSettings settings = walk_settings(options, plan);
    std::optional<ScaleChoice> chosen;
    if (options.scale_auto) {
        AutoScale automatic = auto_scale(*drawing, settings, options.fit);
        chosen = automatic.choice;
        // From here on the run is the one --scale would make, the hotspot moved if need be.
        options.scale = automatic.choice.scale;
        settings = walk_settings(options, plan);
        if (automatic.origin) settings.options.origin = *automatic.origin;
    }
    if (plan) settings.options.curve_tolerance = full_tolerance(*plan, settings.options.scale);
    std::optional<PictureSink> drawn;
    ConversionStats stats = write_element(*drawing, settings, options, sink, drawn);
    if (!options.stdout_mode) {
        print_report(stats, options, chosen, start);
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
