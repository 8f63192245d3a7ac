// Warnings as values: what the walk hands over, and the line the driver prints from it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "diagnostic.h"
#include "dxf/reader.h"
#include "primitive_box.h"
#include "primitive_sink.h"
#include "test_support.h"
#include "walk.h"

namespace qm {
namespace {

TEST(Diagnostic, AWarningOfTheWalkNamesTheDrawingOnItsLine) {
    // A spline of fit points alone cannot be a curve; with nothing else, the element is empty.
    dxf::LoadResult loaded = dxf::load_drawing_from_bytes(test::entities_dxf(
        {{0, "SPLINE"}, {5, "2A"}, {71, "3"}, {11, "0"}, {21, "0"}, {11, "5"}, {21, "5"}}));
    const auto& drawing = std::get<dxf::DxfDrawing>(loaded);
    MeasureSink measuring;
    PrimitiveList list;
    ConversionStats stats;
    std::vector<Diagnostic> warnings;
    walk_drawing(drawing, {}, list, measuring, stats, &warnings);

    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].kind, DiagnosticKind::Skipped);
    EXPECT_EQ(warnings[0].place.entity_type, "SPLINE");
    EXPECT_EQ(warnings[0].place.handle, "2A");
    EXPECT_EQ(warning_line("parts/pump.dxf", warnings[0]),
              "Warning: parts/pump.dxf: SPLINE skipped: Too few control points for curve "
              "(handle 2A)\n");
    EXPECT_EQ(warnings[1].kind, DiagnosticKind::EmptyElement);
    EXPECT_EQ(warning_line("parts/pump.dxf", warnings[1]),
              "Warning: parts/pump.dxf: the element is empty: nothing in the drawing could be "
              "converted\n");

    // Inside a block, and without a handle to name.
    Diagnostic in_block;
    in_block.place = {"ARC", "", true};
    in_block.text = "a value is out of range";
    EXPECT_EQ(warning_line("a.dxf", in_block),
              "Warning: a.dxf: ARC skipped: a value is out of range in a block\n");
}

} // namespace
} // namespace qm
