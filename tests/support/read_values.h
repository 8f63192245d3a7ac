// The lists a read record views, copied so that tests can compare them whole.
#pragma once

#include <span>
#include <vector>

#include "dxf/field_table.h"

namespace qm::dxf {
inline bool operator==(const Point2& a, const Point2& b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace qm::dxf

namespace qm::test {

inline std::vector<dxf::Point2> points(std::span<const dxf::Point2> span) {
    return {span.begin(), span.end()};
}
inline std::vector<double> values(std::span<const double> span) {
    return {span.begin(), span.end()};
}

} // namespace qm::test
