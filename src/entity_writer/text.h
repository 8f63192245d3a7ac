#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/entity.h"
#include "entity_writer/primitive.h"
#include "entity_writer/transform.h"

namespace qm {

// A TEXT as a "text" primitive: insertion point, rotation, colour, value and font.
void write_text(const dxf::DxfEntity& entity, const Transform& t, PrimitiveList& out);

} // namespace qm
