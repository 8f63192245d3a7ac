/*
 * Writes a polyline of 5000 vertices and checks the attribute count and the last vertex, where a
 * limit on size or a slip in numbering would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "elmt_writer.h"
#include "entity_writer/lwpolyline.h"
#include "rendered.h"

using namespace qm;

TEST(PolylineWriter, TakesThousandsOfVertices) {
    std::vector<dxf::Point2> vertices;
    for (int k = 0; k < 5000; ++k) vertices.push_back({k * 0.5, -k * 0.25});
    dxf::DxfEntity entity{dxf::LwPolylineFields{vertices, 0}, {}};
    test::Rendered node = test::render_entity(write_lwpolyline, entity);
    // Vertex pairs come first, followed by three further attributes. Names count from 1 but
    // indices from 0, so vertex 5000 sits at 9998 and 9999.
    ASSERT_EQ(node.attribute_count(), 2 * 5000 + 3);
    EXPECT_EQ(node.attribute_name(2 * 4999), "x5000");
    EXPECT_EQ(node.attribute_value(2 * 4999), "2499.5");
    EXPECT_EQ(node.attribute_name(2 * 4999 + 1), "y5000");
    EXPECT_EQ(node.attribute_value(2 * 4999 + 1), "1249.75");
}
