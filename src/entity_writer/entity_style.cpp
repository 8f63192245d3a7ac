#include "entity_writer/entity_style.h"

#include "entity_writer/conventions.h"

namespace qm {

// Plain black outlines until the drawing's colours, line types and weights are read.
std::string entity_style(const dxf::CommonFields&, const DrawContext&, double thickness,
                         double threshold, Fill fill) {
    std::string style(style_for_thickness(thickness, threshold));
    if (fill == Fill::Solid) style.replace(style.find("filling:none"), 12, "filling:black");
    return style;
}

std::int32_t entity_text_color(const dxf::CommonFields&, const DrawContext&) {
    return 0;
}

} // namespace qm
