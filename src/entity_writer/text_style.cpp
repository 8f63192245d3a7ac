/*
 * Looks up a text's style by name and combines its font file, family and flags into a face.
 */
#include "entity_writer/text_style.h"

#include "entity_writer/drawing_tables.h"

namespace qm {

const dxf::DxfStyle* find_style(const dxf::DxfDrawing& drawing, std::string_view name) {
    // Entries with flag bit 1 are skipped, and the first match wins.
    for (const dxf::DxfStyle& style : drawing.styles)
        if ((style.flags & 1) == 0 && same_table_name(style.name, name)) return &style;
    return nullptr;
}

TextFace face_of_style(const dxf::DxfStyle* style, FaceFlags extra) {
    if (style == nullptr) return choose_face({}, {}, extra);
    // Flags only add: a bold style stays bold whatever `extra` holds.
    const FaceFlags flags{extra.bold || style->bold(), extra.italic || style->italic()};
    return choose_face(style->font_file, style->family, flags);
}

} // namespace qm
