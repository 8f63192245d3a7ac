/*
 * Checks the numbers of an entity's primitives and passes them to a backend. The check covers the
 * whole list before the first draw, so a backend never receives part of a refused list. Of the two
 * backends here, one gathers extents and the other forwards to two sinks, which lets measuring run
 * alongside drawing.
 */
#include "primitive_sink.h"

#include <cmath>

namespace qm {

namespace {

// Written this way round, a NaN fails the test as well.
bool number_in_range(double v) {
    return std::fabs(v) <= MAX_NUMBER_MAGNITUDE;
}

} // namespace

bool in_range(const Primitive& p, const PrimitiveList& list) {
    switch (p.kind) {
    case PrimitiveKind::Line:
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.x2) &&
               number_in_range(p.y2) && number_in_range(p.end_length1) &&
               number_in_range(p.end_length2);
    case PrimitiveKind::Arc:
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.width) &&
               number_in_range(p.height) && number_in_range(p.start) && number_in_range(p.angle);
    case PrimitiveKind::Ellipse:
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.width) &&
               number_in_range(p.height);
    case PrimitiveKind::Polygon:
        // One bad coordinate rejects the whole polygon; one without points passes.
        for (const dxf::Point2& point : points_of(list, p))
            if (!number_in_range(point.x) || !number_in_range(point.y)) return false;
        return true;
    case PrimitiveKind::Text:
        // The font's size is part of a text, not a number of its own.
        return number_in_range(p.x) && number_in_range(p.y) && number_in_range(p.rotation);
    case PrimitiveKind::Terminal:
        return number_in_range(p.x) && number_in_range(p.y);
    }
    return false;
}

SinkReport sink_primitives(PrimitiveSink& sink, const PrimitiveList& list) {
    SinkReport report;
    // Counts on past the first failure: with two bad primitives among five, the report says 0
    // written and 2 left out.
    for (const Primitive& p : list.items)
        if (!in_range(p, list)) ++report.left_out;
    if (report.left_out > 0) return report;
    for (const Primitive& p : list.items) {
        sink.draw(p, list);
        ++report.written;
    }
    return report;
}

void MeasureSink::draw(const Primitive& primitive, const PrimitiveList& list) {
    // An empty box, such as that of an arc without sweep, leaves the total unchanged because
    // include_box skips it.
    include_box(box, primitive_box(primitive, list));
    if (frame != nullptr) add_to_frame(*frame, primitive, list);
}

void SinkPair::draw(const Primitive& primitive, const PrimitiveList& list) {
    first_.draw(primitive, list);
    second_.draw(primitive, list);
}

} // namespace qm
