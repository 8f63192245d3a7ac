#include "entity_writer/polygon.h"

#include <charconv>

#include "entity_writer/conventions.h"

namespace qm {

namespace {

void reserve_polygon(XmlNode& polygon, std::size_t points) {
    // About 40 bytes a point (two names and numbers of 4 to 17 digits) and the closing three.
    polygon.reserve_attributes(points * 2 + 3, points * 40 + 120);
}

} // namespace

void set_polygon_point(XmlNode& polygon, std::uint64_t k, double x, double y) {
    // Both names share the digits; only the leading letter changes.
    char name[24];
    auto end = std::to_chars(name + 1, name + sizeof name, k).ptr;
    std::string_view view(name, static_cast<size_t>(end - name));
    name[0] = 'x';
    polygon.add_new_attribute(view, x);
    name[0] = 'y';
    polygon.add_new_attribute(view, flip(y));
}

void finish_open_polygon(XmlNode& polygon, std::string_view style) {
    polygon.set_attribute("closed", "false");
    polygon.set_attribute("antialias", "false");
    polygon.set_attribute("style", style);
}

XmlNode open_polygon(std::span<const dxf::Point2> vertices, std::string_view style) {
    XmlNode polygon = XmlNode::create("polygon");
    reserve_polygon(polygon, vertices.size());
    std::uint64_t k = 0;
    for (const dxf::Point2& vertex : vertices) set_polygon_point(polygon, ++k, vertex.x, vertex.y);
    finish_open_polygon(polygon, style);
    return polygon;
}

} // namespace qm
