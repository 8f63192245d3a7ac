#pragma once
// A writer's primitive as the element file holds it: the writer runs under a transform, the
// sink's guard and rendering follow, and the attribute text is read back into pairs.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm::test {

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct Rendered {
    std::string element;        // the element name of the first primitive
    std::string text;           // its attribute text
    Attributes attributes;      // the same, as name and stored value
    size_t primitive_count = 0; // how many the writer made
    bool left_out = false;      // the sink leaves the entity out: a value is out of range
    std::optional<std::string> refusal;

    std::string_view name() const { return element; }
    std::string_view attribute_text() const { return text; }
    size_t attribute_count() const { return attributes.size(); }
    std::string_view attribute_name(size_t i) const { return attributes.at(i).first; }
    std::string_view attribute_value(size_t i) const { return attributes.at(i).second; }
    std::optional<std::string_view> attribute(std::string_view name) const;
};

using Writer = void (*)(const dxf::DxfEntity&, const Transform&, PrimitiveList&);

// The primitives of one entity, each rendered; the first is also read back as a Rendered.
Rendered render_entity(Writer writer, const dxf::DxfEntity& entity,
                       const Transform& t = ROOT_TRANSFORM);

Attributes parse_attributes(std::string_view text);

} // namespace qm::test
