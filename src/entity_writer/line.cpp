#include "entity_writer/line.h"

#include "entity_writer/conventions.h"

namespace qm {

XmlNode write_line(const dxf::DxfEntity& entity) {
    const auto& f = std::get<dxf::LineFields>(entity.fields);
    XmlNode node = XmlNode::create("line");
    node.set_attribute("x1", f.x1);
    node.set_attribute("y1", flip(f.y1));
    node.set_attribute("length1", 1.5);
    node.set_attribute("end1", "none");
    node.set_attribute("x2", f.x2);
    node.set_attribute("y2", flip(f.y2));
    node.set_attribute("length2", 1.5);
    node.set_attribute("end2", "none");
    node.set_attribute("antialias", "false");
    node.set_attribute("style", style_for_thickness(f.thickness, THRESHOLD_HALF));
    return node;
}

} // namespace qm
