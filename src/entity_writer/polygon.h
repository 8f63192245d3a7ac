#pragma once
// The open "polygon" primitive shared by the polyline and spline writers.

#include <cstdint>
#include <span>
#include <string_view>

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// Adds "x<k>" as x and then "y<k>" as the flip of y, to a polygon that has no point k yet.
void set_polygon_point(XmlNode& polygon, std::uint64_t k, double x, double y);

// The attributes after the last point: closed "false", antialias "false", then the style.
void finish_open_polygon(XmlNode& polygon, std::string_view style);

// An open polygon through the vertices, in order, numbered from 1.
XmlNode open_polygon(std::span<const dxf::Point2> vertices, std::string_view style);

} // namespace qm
