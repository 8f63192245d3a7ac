#pragma once
// The open "polygon" primitive shared by the polyline and spline writers.

#include <span>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// An open polygon through the vertices, in order.
void add_open_polygon(PrimitiveList& out, std::span<const dxf::Point2> vertices, const Transform& t,
                      std::string_view style);

} // namespace qm
