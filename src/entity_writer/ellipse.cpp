#include "entity_writer/ellipse.h"

#include "entity_writer/conventions.h"

namespace qm {

XmlNode write_ellipse(const dxf::DxfEntity& entity) {
    const auto& f = std::get<dxf::EllipseFields>(entity.fields);
    const double a = f.major_x;
    const double k = f.ratio;
    // Each product is rounded before the subtraction that follows (the build forbids fused
    // multiply-adds): the digits depend on the rounding of each step.
    const double minor = a * k;
    const double height = (a + a) * k;
    XmlNode node = XmlNode::create("ellipse");
    node.set_attribute("x", f.x - a);
    node.set_attribute("y", flip(f.y) - minor);
    node.set_attribute("height", height);
    node.set_attribute("width", a + a);
    node.set_attribute("antialias", "false");
    node.set_attribute("style", STYLE_THIN);
    return node;
}

} // namespace qm
