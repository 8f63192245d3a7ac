#include "entity_writer/spline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/polygon.h"

namespace qm {

namespace {

constexpr int SAMPLES = 100;

} // namespace

std::variant<XmlNode, CurveBreach> write_spline(const dxf::DxfEntity& entity) {
    const auto& fields = std::get<dxf::SplineFields>(entity.fields);
    if (fields.degree < 0) return CurveBreach{"Negative degree for curve"};
    CurveOrBreach made = SplineCurve::create(
        static_cast<std::size_t>(fields.degree),
        std::vector<dxf::Point2>(fields.control_points.begin(), fields.control_points.end()),
        std::vector<double>(fields.knots.begin(), fields.knots.end()));
    if (auto* breach = std::get_if<CurveBreach>(&made)) return std::move(*breach);
    const SplineCurve& curve = std::get<SplineCurve>(made);

    auto [start, end] = parameter_range(curve);
    double step = (end - start) / SAMPLES;
    XmlNode polygon = XmlNode::create("polygon");
    // Samples are mostly 17-digit numbers: about 54 bytes a point.
    polygon.reserve_attributes(2 * (SAMPLES + 1) + 3, (SAMPLES + 1) * 54 + 120);
    DeBoorWork work;
    std::uint64_t k = 0;
    // The parameter grows by repeated addition and is compared before every sample, so
    // rounding may add a 101st sample just below the end.
    for (double t = start; end > t;) {
        dxf::Point2 point = evaluate_at(curve, t, work);
        set_polygon_point(polygon, ++k, point.x, point.y);
        double next = t + step;
        // A domain narrower than the step's rounding would never be left.
        if (next == t) break;
        t = next;
    }
    finish_open_polygon(polygon, STYLE_THIN);
    return polygon;
}

} // namespace qm
