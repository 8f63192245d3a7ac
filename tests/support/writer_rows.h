// A table of entities for one writer, each with the attributes of the primitive it must give.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "dxf/entity.h"
#include "rendered.h"

namespace qm::test {

// Mirrored, the entity takes the drawing's first extras record (a Scene's mirroring extrusion).
template <class Fields> dxf::DxfEntity entity_of(Fields fields, bool mirrored = false) {
    dxf::DxfEntity e{fields, {}};
    if (mirrored) e.common.extras = 1;
    return e;
}

template <class Fields> struct Row {
    const char* label;
    Fields fields;
    Attributes expected;
    bool out_of_range = false;
};

template <class Fields>
void check_rows(Writer writer, const char* element, const std::vector<Row<Fields>>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Rendered node = render_entity(writer, entity_of(row.fields));
        EXPECT_EQ(node.primitive_count, 1u);
        EXPECT_EQ(node.name(), element);
        EXPECT_EQ(node.attributes, row.expected);
        EXPECT_EQ(node.left_out, row.out_of_range);
    }
}

} // namespace qm::test
