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

std::string warning_line(const Diagnostic& diagnostic) {
    return "Warning: " + diagnostic_message(diagnostic) + "\n";
}

} // namespace qm
