#include "entity_writer/circle.h"

#include "entity_writer/conventions.h"

namespace qm {

XmlNode write_circle(const dxf::DxfEntity& entity) {
    const auto& f = std::get<dxf::CircleFields>(entity.fields);
    const double r = f.radius;
    XmlNode node = XmlNode::create("ellipse");
    node.set_attribute("x", f.x - r);
    node.set_attribute("y", flip(f.y) - r);
    node.set_attribute("height", r + r);
    node.set_attribute("width", r + r);
    node.set_attribute("antialias", "false");
    node.set_attribute("style", style_for_thickness(f.thickness, THRESHOLD_HALF));
    return node;
}

} // namespace qm
