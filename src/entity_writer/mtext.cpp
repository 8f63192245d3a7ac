/*
 * Lays out formatted text and emits a text box for each non-empty run. The text is parsed, then
 * wrapped, and only then given baselines, since wrapping changes the number of lines. Layout
 * happens in the text's own flat axes with the insertion point as origin; a single map, the text's
 * frame followed by the context's placement, carries each box to the drawing.
 */
#include "entity_writer/mtext.h"

#include <cmath>
#include <vector>

#include "entity_writer/entity_style.h"
#include "entity_writer/text_codes.h"
#include "entity_writer/text_metrics.h"
#include "entity_writer/text_placement.h"

namespace qm {

namespace {

constexpr double LINE_SPACING = 5.0 / 3.0;

// Scales to unit length; a zero, infinite or NaN length gives the zero vector instead of a
// division by it.
Vec3 unit3(Vec3 v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0) || !std::isfinite(length)) return {};
    return {v.x / length, v.y / length, v.z / length};
}

// The text's own axes in the world, seen on the drawing plane: its X from the direction 11/21
// (when it says more than the default) or from 50 in the extrusion's plane, its Y the
// extrusion crossed with it.
Affine2 mtext_frame(const dxf::MtextFields& f, const dxf::EntityExtras& extras) {
    const Vec3 normal =
        normalized_extrusion({extras.extrusion_x, extras.extrusion_y, extras.extrusion_z});
    const OcsAxes axes = ocs_axes(normal);
    Vec3 x_axis;
    // A stored direction of exactly (1, 0) can't be told from the default, so the rotation decides
    // then, as it does for zero and non-finite directions.
    const bool directed = (f.direction_x != 1 || f.direction_y != 0) &&
                          std::isfinite(f.direction_x) && std::isfinite(f.direction_y) &&
                          (f.direction_x != 0 || f.direction_y != 0);
    if (directed) {
        // The direction lies in the text's plane: its Z follows from the normal.
        const double z =
            normal.z != 0 ? -(f.direction_x * normal.x + f.direction_y * normal.y) / normal.z : 0;
        // For normal (0, 0.6, 0.8) and direction (1, 1), z is -0.75, which makes the two
        // perpendicular. A normal with no Z part leaves the direction flat.
        x_axis = unit3({f.direction_x, f.direction_y, z});
    } else {
        const double r =
            std::isfinite(f.rotation) ? std::fmod(f.rotation, 360.0) * RADIANS_PER_DEGREE : 0;
        x_axis = unit3({axes.x_axis.x * std::cos(r) + axes.y_axis.x * std::sin(r),
                        axes.x_axis.y * std::cos(r) + axes.y_axis.y * std::sin(r),
                        axes.x_axis.z * std::cos(r) + axes.y_axis.z * std::sin(r)});
    }
    const Vec3 y_axis = unit3(cross(normal, x_axis));
    // Dropping the Z parts projects the axes, so text on a tilted plane comes out foreshortened.
    return {x_axis.x, x_axis.y, y_axis.x, y_axis.y, f.x, f.y};
}

} // namespace

void draw_mtext(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::MtextFields>(entity.fields);
    const dxf::EntityExtras extras =
        context.drawing ? context.drawing->extras_of(entity.common) : dxf::EntityExtras{};
    std::vector<MtextLine> lines = parse_mtext(f.text, f.height);
    if (f.width > 0 && std::isfinite(f.width)) lines = wrap_mtext(lines, f.width);
    if (lines.empty()) return;

    // Baselines from the top of the first line's capitals downwards.
    std::vector<double> baselines(lines.size());
    // Two lines of height 3 get baselines -3 and -8: one height down, then 5/3 of 3 further.
    double y = -line_height(lines.front());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) y -= LINE_SPACING * line_height(lines[i]);
        baselines[i] = y;
    }
    const int attachment = f.attachment >= 1 && f.attachment <= 9 ? f.attachment : 1;
    // Attachment 6 gives row 1 and column 2, the middle right; values outside 1 to 9 count as top
    // left.
    const int row = (attachment - 1) / 3, column = (attachment - 1) % 3;
    // For baselines -3 and -8 the middle row lifts by 4, leaving the text between 4 and -4 around
    // the insertion point.
    const double lift = row == 0 ? 0 : row == 1 ? -baselines.back() / 2 : -baselines.back();

    const Affine2 map = compose(context.transform.placement, mtext_frame(f, extras));
    const std::int32_t color = entity_text_color(entity.common, context);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double width = line_width(lines[i]);
        // Each line is shifted by its own width, so lines of unequal length still align.
        double x = column == 0 ? 0 : column == 1 ? -width / 2 : -width;
        for (const MtextRun& run : lines[i].runs) {
            const double run_width = estimated_text_width(run.text, run.height);
            TextBox box;
            box.start = {x, baselines[i] + lift};
            box.width = run_width;
            box.height = run.height;
            if (!run.text.empty()) append_text_box(out, box, map, keep(out, run.text), color);
            x += run_width;
        }
    }
}

} // namespace qm
