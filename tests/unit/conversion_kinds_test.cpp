// The table of kinds: each entity type's row, which the report, the counters and both runs'
// choice of writer read.
#include <gtest/gtest.h>

#include <string_view>

#include "conversion_kinds.h"

namespace qm {
namespace {

using dxf::EntityType;

TEST(ConversionKinds, EachTypeHasItsRow) {
    struct Row {
        EntityType type;
        std::string_view label;
        Counter counter;
        bool default_run;
    };
    // In report order: the default run's nine first, as its report lists them.
    const Row rows[] = {
        {EntityType::Circle, "Circles", Counter::Circles, true},
        {EntityType::Line, "Lines", Counter::Lines, true},
        {EntityType::Arc, "Arcs", Counter::Arcs, true},
        {EntityType::Spline, "Splines", Counter::Splines, true},
        {EntityType::Text, "Texts", Counter::Texts, true},
        {EntityType::Ellipse, "Ellipses", Counter::Ellipses, true},
        {EntityType::Polyline, "Polylines", Counter::Polylines, true},
        {EntityType::LwPolyline, "LwPolylines", Counter::LwPolylines, true},
        {EntityType::Solid, "Solids", Counter::Solids, true},
        {EntityType::Insert, "Inserts", Counter::Inserts, false},
        {EntityType::Mtext, "MTexts", Counter::Mtexts, false},
        {EntityType::Hatch, "Hatches", Counter::Hatches, false},
        {EntityType::Dimension, "Dimensions", Counter::Dimensions, false},
        {EntityType::Leader, "Leaders", Counter::Leaders, false},
        {EntityType::Multileader, "Leaders", Counter::Leaders, false},
        {EntityType::Attdef, "Attributes", Counter::Attributes, false},
        {EntityType::Trace, "Traces", Counter::Traces, false},
        {EntityType::Face3d, "3DFaces", Counter::Faces3d, false},
        {EntityType::Point, "Points", Counter::Points, false},
        {EntityType::AcadTable, "Tables", Counter::Tables, false},
    };
    ASSERT_EQ(std::size(rows), CONVERSION_KINDS.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& want = rows[i];
        const ConversionKind& kind = CONVERSION_KINDS[i];
        const std::string_view name = dxf::type_name(want.type);
        EXPECT_EQ(kind.type, want.type) << name;
        EXPECT_EQ(kind_of(want.type), &kind) << name;
        EXPECT_EQ(kind.dxf_name, name);
        EXPECT_EQ(kind.label, want.label) << name;
        EXPECT_EQ(kind.counter, want.counter) << name;
        EXPECT_EQ(converted_by_default_run(kind), want.default_run) << name;
        // Under --full a row is drawn by its writer, unless the walk expands it or only counts it.
        const bool expanded_or_counted =
            want.type == EntityType::Insert || want.type == EntityType::Dimension ||
            want.type == EntityType::AcadTable || want.type == EntityType::Attdef;
        EXPECT_EQ(kind.draw == nullptr, expanded_or_counted) << name;
        EXPECT_NE(kind.estimate, nullptr) << name;
    }
    EXPECT_EQ(kind_of(EntityType::Other), nullptr);
}

} // namespace
} // namespace qm
