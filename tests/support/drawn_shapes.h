// The full conversion's writers drawing one entity, their primitives read back as text.
#pragma once

#include <string>
#include <utility>

#include "dxf/entity.h"
#include "elmt_writer.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"

namespace qm::test {

// A drawing whose first extras record mirrors through the extrusion (0, 0, -1).
struct Scene {
    dxf::DxfDrawing drawing;
    DrawContext context;
    Scene() {
        drawing.extras.push_back({1, 0, 0, 0, -1});
        context.drawing = &drawing;
    }
};

// Each primitive as its element name and its geometry, the style and antialias left out.
inline std::string shapes(const PrimitiveList& list) {
    std::string all, buffer;
    for (const Primitive& p : list.items) {
        std::string attrs(render_attributes(buffer, p, list));
        attrs = attrs.substr(0, attrs.find(" antialias="));
        if (!all.empty()) all += '\n';
        all += std::string(element_name(p.kind)) + attrs;
    }
    return all;
}

inline std::string draw(DrawWriter writer, const dxf::DxfEntity& entity, const DrawContext& context,
                        PrimitiveList* kept = nullptr) {
    PrimitiveList list;
    writer(entity, context, list);
    std::string text = list.refusal ? "refused: " + *list.refusal : shapes(list);
    if (kept != nullptr) *kept = std::move(list);
    return text;
}

} // namespace qm::test
