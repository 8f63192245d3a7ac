#include "entity_writer/spline.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"
#include "entity_writer/fit_curve.h"
#include "entity_writer/polygon.h"
#include "entity_writer/spline_curve.h"

namespace qm {

namespace {

constexpr int SAMPLES = 100;

} // namespace

void write_spline(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& fields = std::get<dxf::SplineFields>(entity.fields);
    if (fields.degree < 0) {
        out.refusal = "Negative degree for curve";
        return;
    }
    CurveOrBreach made = SplineCurve::create(
        static_cast<std::size_t>(fields.degree),
        std::vector<dxf::Point2>(fields.control_points.begin(), fields.control_points.end()),
        std::vector<double>(fields.knots.begin(), fields.knots.end()));
    if (auto* breach = std::get_if<CurveBreach>(&made)) {
        out.refusal = std::move(breach->text);
        return;
    }
    const SplineCurve& curve = std::get<SplineCurve>(made);

    auto [start, end] = parameter_range(curve);
    double step = (end - start) / SAMPLES;
    begin_polygon(out, false, STYLE_THIN);
    out.points.reserve(out.points.size() + SAMPLES + 1);
    DeBoorWork work;
    // The parameter grows by repeated addition and is compared before every sample, so
    // rounding may add a 101st sample just below the end.
    for (double u = start; end > u;) {
        out.points.push_back(apply(t, evaluate_at(curve, u, work)));
        double next = u + step;
        // A domain narrower than the step's rounding would never be left.
        if (next == u) break;
        u = next;
    }
    end_polygon(out);
}

void draw_spline(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::SplineFields>(entity.fields);
    const Style style = entity_style(entity.common, context, 0, THRESHOLD_HALF);
    if (f.control_points.empty() && f.fit_points.size() >= 2) {
        std::vector<Vec2> points;
        const bool closed = (f.flags & 1) != 0;
        append_fit_curve_points(points, f.fit_points, closed, context.transform.placement);
        // The closed curve came back to its first point, which a closed polygon implies.
        if (closed && points.size() > 3) points.pop_back();
        return add_plane_polygon(out, points, closed && points.size() > 2, style);
    }
    const size_t first = out.items.size();
    write_spline(entity, context.transform, out);
    for (size_t i = first; i < out.items.size(); ++i) out.items[i].style = style;
}

} // namespace qm
