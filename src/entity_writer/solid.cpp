#include "entity_writer/solid.h"

#include "entity_writer/conventions.h"

namespace qm {

XmlNode write_solid(const dxf::DxfEntity& entity) {
    const auto& f = std::get<dxf::SolidFields>(entity.fields);
    XmlNode node = XmlNode::create("polygon");
    // DXF keeps a quadrilateral's corners in zigzag order; they are kept as they are, so such
    // an outline crosses itself.
    static constexpr const char* X_NAMES[4] = {"x1", "x2", "x3", "x4"};
    static constexpr const char* Y_NAMES[4] = {"y1", "y2", "y3", "y4"};
    for (int i = 0; i < 4; ++i) {
        node.set_attribute(X_NAMES[i], f.corners[i].x);
        node.set_attribute(Y_NAMES[i], flip(f.corners[i].y));
    }
    node.set_attribute("closed", "true");
    node.set_attribute("antialias", "false");
    node.set_attribute("style", style_for_thickness(f.thickness, THRESHOLD_HALF));
    return node;
}

} // namespace qm
