#include "entity_writer/polygon.h"

namespace qm {

void add_open_polygon(PrimitiveList& out, std::span<const dxf::Point2> vertices, const Transform& t,
                      std::string_view style) {
    begin_polygon(out, false, style);
    out.points.reserve(out.points.size() + vertices.size());
    for (const dxf::Point2& vertex : vertices) out.points.push_back(apply(t, vertex));
    end_polygon(out);
}

} // namespace qm
