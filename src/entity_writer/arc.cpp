#include "entity_writer/arc.h"

#include "entity_writer/conventions.h"

namespace qm {

namespace {

// A negative start is written without its sign; NaN and every other value stay as read.
double arc_start(double s) {
    return s < 0 ? flip(s) : s;
}

// Taken from the start as read, not as written. Both comparisons are ordered, so NaN falls
// through to e - s and stays NaN.
double arc_sweep(double s, double e) {
    const double a = e < s ? (360 - s) + e : e - s;
    return a < 0 ? flip(a) : a;
}

} // namespace

XmlNode write_arc(const dxf::DxfEntity& entity) {
    const auto& f = std::get<dxf::ArcFields>(entity.fields);
    const double r = f.radius;
    XmlNode node = XmlNode::create("arc");
    node.set_attribute("x", f.x - r);
    node.set_attribute("y", flip(f.y) - r);
    node.set_attribute("width", r + r);
    node.set_attribute("height", r + r);
    node.set_attribute("start", arc_start(f.start_angle));
    node.set_attribute("angle", arc_sweep(f.start_angle, f.end_angle));
    node.set_attribute("antialias", "false");
    node.set_attribute("style", style_for_thickness(f.thickness, THRESHOLD_TENTH));
    return node;
}

} // namespace qm
