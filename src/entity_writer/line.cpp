#include "entity_writer/line.h"

#include "entity_writer/conventions.h"
#include "entity_writer/entity_style.h"

namespace qm {

void write_line(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out) {
    const auto& f = std::get<dxf::LineFields>(entity.fields);
    dxf::Point2 a = apply(t, {f.x1, f.y1});
    dxf::Point2 b = apply(t, {f.x2, f.y2});
    Primitive& p = out.items.emplace_back();
    p.kind = PrimitiveKind::Line;
    p.x = a.x;
    p.y = a.y;
    p.x2 = b.x;
    p.y2 = b.y;
    p.style = style_for_thickness(f.thickness, THRESHOLD_HALF);
}

void draw_line(const dxf::DxfEntity& entity, const DrawContext& context, PrimitiveList& out) {
    const auto& f = std::get<dxf::LineFields>(entity.fields);
    std::string_view style =
        keep(out, entity_style(entity.common, context, f.thickness, THRESHOLD_HALF));
    dxf::Point2 a = apply(context.transform, {f.x1, f.y1});
    dxf::Point2 b = apply(context.transform, {f.x2, f.y2});
    Primitive& p = out.items.emplace_back();
    p.kind = PrimitiveKind::Line;
    p.x = a.x;
    p.y = a.y;
    p.x2 = b.x;
    p.y2 = b.y;
    p.style = style;
}

} // namespace qm
