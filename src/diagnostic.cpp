/*
 * Builds diagnostics and words them for the console: warning_line wraps diagnostic_message, which
 * chooses its form by the place's entity type, so a value from drawing_diagnostic, whose place
 * stays empty, comes out as its bare text.
 */
#include "diagnostic.h"

#include <utility>

namespace qm {

Diagnostic drawing_diagnostic(DiagnosticKind kind, std::string text) {
    Diagnostic diagnostic;
    diagnostic.kind = kind;
    diagnostic.text = std::move(text);
    return diagnostic;
}

std::string diagnostic_message(const Diagnostic& diagnostic) {
    const DiagnosticPlace& place = diagnostic.place;
    // A handle or block mark is dropped here as well, even when set.
    if (place.entity_type.empty()) return diagnostic.text;
    std::string message(place.entity_type);
    message += " skipped: ";
    message += diagnostic.text;
    if (!place.handle.empty()) {
        message += " (handle ";
        message += place.handle;
        message += ')';
    }
    if (place.in_block) message += " in a block";
    return message;
}

std::string warning_line(std::string_view drawing, const Diagnostic& diagnostic) {
    std::string line = "Warning: ";
    line += drawing;
    line += ": ";
    line += diagnostic_message(diagnostic);
    line += '\n';
    return line;
}

} // namespace qm
