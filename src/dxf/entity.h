#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "dxf/arena.h"

namespace qm::dxf {

struct Point2 {
    double x = 0;
    double y = 0;
};

// The fields each converted type carries, with the defaults an entity gets when it omits a
// group. The group codes are noted per field; entity.cpp maps the codes onto them.
struct LineFields {
    double x1 = 0, y1 = 0; // 10, 20
    double x2 = 0, y2 = 0; // 11, 21
    double thickness = 0;  // 39
};
struct CircleFields {
    double x = 0, y = 0;  // 10, 20
    double radius = 0;    // 40
    double thickness = 0; // 39
};
struct ArcFields {
    double x = 0, y = 0;    // 10, 20
    double radius = 0;      // 40
    double start_angle = 0; // 50
    double end_angle = 360; // 51
    double thickness = 0;   // 39
};
struct EllipseFields {
    double x = 0, y = 0; // 10, 20
    double major_x = 1;  // 11, relative to the centre
    double ratio = 1;    // 40
};
struct TextFields {
    double x = 0, y = 0;                 // 10, 20
    double height = 1;                   // 40
    double rotation = 0;                 // 50
    std::int32_t true_color = 0;         // 420
    std::string_view value;              // 1, UTF-8
    std::string_view style = "STANDARD"; // 7, UTF-8
};
struct SolidFields {
    Point2 corners[4];    // 10/20, 11/21, 12/22, 13/23
    double thickness = 0; // 39
};
struct LwPolylineFields {
    std::span<const Point2> vertices; // each 10 starts a vertex, the 20 after it is its Y
    double thickness = 0;             // 39
};
struct PolylineFields {
    std::span<const Point2> vertices; // 10/20 of the folded VERTEX entities
    double thickness = 0;             // 39 of the POLYLINE itself
};
struct SplineFields {
    std::int32_t degree = 1;                // 71
    std::span<const double> knots;          // every 40, in file order
    std::span<const Point2> control_points; // 10/20(/30), as many as the fewest of the three
};
struct OtherFields {};

// Alternatives in the order of EntityType.
using EntityFields =
    std::variant<LineFields, CircleFields, ArcFields, EllipseFields, TextFields, SolidFields,
                 LwPolylineFields, PolylineFields, SplineFields, OtherFields>;

enum class EntityType : std::uint8_t {
    Line,
    Circle,
    Arc,
    Ellipse,
    Text,
    Solid,
    LwPolyline,
    Polyline,
    Spline,
    Other, // every other type the reader knows
};

struct DxfEntity {
    EntityFields fields;
    std::string_view handle; // 5, empty when absent

    EntityType type() const { return static_cast<EntityType>(fields.index()); }
};

// The DXF name of a converted type ("LINE", ...), or "OTHER".
std::string_view type_name(EntityType type);

// The drawing's ENTITIES section in file order. Views in the entities point into `arena`.
struct DxfDrawing {
    std::vector<DxfEntity> entities;
    Arena arena;
};

} // namespace qm::dxf
