// The scale chosen so that the terminals lie on the editor's grid.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "scale_choice.h"

using namespace qm;

namespace {

using Points = std::vector<dxf::Point2>;

TEST(ScaleChoice, SmallestFactorThatPutsEveryTerminalOnTheGrid) {
    const double MM = insunits_scale(4);
    struct Case {
        const char* label;
        double unit_scale;
        Points terminals;
        std::optional<dxf::Point2> hotspot;
        ScaleOutcome outcome;
        double scale;
    };
    const Case cases[] = {
        {"2.5 mm pitch", MM, {{0, 0}, {2.5, 0}, {0, -7.5}, {5, 2.5}}, {}, ScaleOutcome::Chosen, 4},
        // Off the origin by half a pitch: from the origin they need 40, from one of them 4.
        {"pitch off the origin",
         MM,
         {{1.25, 1.25}, {3.75, 1.25}, {1.25, -6.25}},
         {},
         ScaleOutcome::Chosen,
         40},
        {"hotspot on a terminal",
         MM,
         {{1.25, 1.25}, {3.75, 1.25}, {1.25, -6.25}},
         dxf::Point2{1.25, 1.25},
         ScaleOutcome::Chosen,
         4},
        {"already on the grid", MM, {{0, 0}, {10, -30}}, {}, ScaleOutcome::Chosen, 1},
        {"100 mm apart", MM, {{0, 0}, {0, 100}}, {}, ScaleOutcome::Chosen, 0.1},
        {"centimetres", insunits_scale(5), {{0, 0}, {0.25, 0.5}}, {}, ScaleOutcome::Chosen, 40},
        // 0.1 times 100 is a little above 10 in doubles.
        {"decimal noise", MM, {{0, 0}, {0.1, 0.3}}, {}, ScaleOutcome::Chosen, 100},
        {"tenth of an inch in mm", MM, {{0, 0}, {2.54, 0}}, {}, ScaleOutcome::NoneFits, 1},
        {"a ten-thousandth off", MM, {{0, 0}, {2.5001, 0}}, {}, ScaleOutcome::NoneFits, 1},
        {"no terminals", insunits_scale(1), {}, {}, ScaleOutcome::NoTerminals, 25.4},
        {"no unit scale", 0, {{0, 0}, {2.5, 0}}, {}, ScaleOutcome::NoneFits, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScaleChoice choice = choose_scale(c.unit_scale, c.terminals, c.hotspot);
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_DOUBLE_EQ(choice.scale, c.scale);
    }
    // A tenth of an inch is written 2.54 in the report and the element, not with a tail.
    const Points inch_pins = {{0, 0}, {500.0 / 127, 0}};
    EXPECT_EQ(choose_scale(insunits_scale(1), inch_pins).scale, 2.54);
}

TEST(ScaleChoice, UnitScaleOfTheDrawing) {
    EXPECT_EQ(insunits_scale(0), 1); // unitless
    EXPECT_EQ(insunits_scale(4), 1); // millimetres
    EXPECT_EQ(insunits_scale(1), 25.4);
    EXPECT_EQ(insunits_scale(6), 1000);
    EXPECT_NEAR(insunits_scale(21), 304.8006096, 1e-7); // US survey foot
    EXPECT_EQ(insunits_scale(25), 1);                   // unknown codes keep the numbers
    EXPECT_EQ(insunits_scale(-1), 1);
}

} // namespace
