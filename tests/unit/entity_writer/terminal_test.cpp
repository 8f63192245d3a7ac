// The side a terminal faces, from the angle of its POINT.
#include <gtest/gtest.h>

#include "entity_writer/geometry.h"
#include "entity_writer/terminal.h"
#include "entity_writer/transform.h"

using namespace qm;

// Each side covers 90 degrees centred on its axis, and angles wrap at full turns, so 720 faces
// east like 0.
TEST(TerminalSide, FromTheAngleByNearestQuadrant) {
    struct Case {
        double degrees;
        char side;
    };
    // A bound belongs to the side counter-clockwise of it: 44.9 is east and 45 north, while 315
    // and -45 are both east.
    const Case plain[] = {{0, 'e'},  {90, 'n'},  {180, 'w'}, {270, 's'}, {-90, 's'},  {44.9, 'e'},
                          {45, 'n'}, {315, 'e'}, {359, 'e'}, {720, 'e'}, {-180, 'w'}, {-45, 'e'}};
    // Equal scaling on both axes leaves directions unchanged.
    const Transform scaled = placed_by(ROOT_TRANSFORM, scaling(2.5, 2.5));
    for (const Case& c : plain) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(orientation_of_angle(c.degrees, ROOT_TRANSFORM), c.side);
        EXPECT_EQ(orientation_of_angle(c.degrees, scaled), c.side);
    }
    // A placement that turns or mirrors turns the direction with it.
    const Transform turned = placed_by(ROOT_TRANSFORM, rotation_degrees(90));
    EXPECT_EQ(orientation_of_angle(0, turned), 'n');
    EXPECT_EQ(orientation_of_angle(90, turned), 'w');
    // Negating x sends east to west but leaves north alone.
    const Transform mirrored = placed_by(ROOT_TRANSFORM, scaling(-1, 1));
    EXPECT_EQ(orientation_of_angle(0, mirrored), 'w');
    EXPECT_EQ(orientation_of_angle(90, mirrored), 'n');
}
