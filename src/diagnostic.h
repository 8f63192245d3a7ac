#pragma once
// What a run has to say about a drawing without stopping, as values: the reader, the writers
// and the walk hand them over, and the driver alone prints them.

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

enum class DiagnosticKind : std::uint8_t {
    Skipped,      // an entity left out of the element
    Read,         // what a lenient load passed over
    BlockCycle,   // a block that refers to itself, drawn once
    MissingBlock, // references to a block the drawing does not define
    EmptyElement, // nothing in the drawing could be converted
    PatternFill,  // pattern hatches filled instead of drawn line by line
};

// Where in the drawing: one entity, or the drawing as a whole.
struct DiagnosticPlace {
    std::string_view entity_type; // the entity's DXF name ("SPLINE"); empty: the whole drawing
    std::string handle;           // empty when the entity has none or it is not named
    bool in_block = false;        // met inside a block, through its references
};

struct Diagnostic {
    DiagnosticKind kind = DiagnosticKind::Skipped;
    DiagnosticPlace place;
    std::string text; // what happened, or why the entity was left out
};

// A diagnostic about the drawing as a whole.
Diagnostic drawing_diagnostic(DiagnosticKind kind, std::string text);

// What the warning says, without the "Warning: " before it: "SPLINE skipped: <text> (handle
// 2F) in a block" for an entity, the text alone for the whole drawing.
std::string diagnostic_message(const Diagnostic& diagnostic);

// The console line of a warning about the drawing shown as `drawing`, newline included:
// "Warning: parts/pump.dxf: SPLINE skipped: ...".
std::string warning_line(std::string_view drawing, const Diagnostic& diagnostic);

} // namespace qm
