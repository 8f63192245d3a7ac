// Writers under transforms other than the root's plain flip: what block references and object
// coordinate systems will hand them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "elmt_writer.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/conventions.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/text.h"
#include "entity_writer/transform.h"
#include "rendered.h"

using namespace qm;
using dxf::DxfEntity;
using test::Attributes;
using test::render_entity;

namespace {

template <class Fields> DxfEntity entity_of(Fields fields) {
    return DxfEntity{fields, {}};
}

// X' = xx X + xy Y + dx and Y' = yx X + yy Y + dy in drawing coordinates, then the flip.
Transform drawing_map(double xx, double xy, double dx, double yx, double yy, double dy) {
    return placed_by(ROOT_TRANSFORM, Affine2{xx, yx, xy, yy, dx, dy});
}

// Scale by `k`, turn by a quarter `quarters` times, then move by (dx, dy). Quarter turns have
// exact coefficients.
Transform placed(double k, int quarters, double dx, double dy) {
    double c = quarters % 4 == 0 ? 1 : quarters % 4 == 2 ? -1 : 0;
    double s = quarters % 4 == 1 ? 1 : quarters % 4 == 3 ? -1 : 0;
    return drawing_map(k * c, -k * s, dx, k * s, k * c, dy);
}

} // namespace

TEST(Transform, PlainFlipOnlyWithoutAPlacement) {
    EXPECT_TRUE(ROOT_TRANSFORM.plain_flip);
    EXPECT_TRUE(placed_by(ROOT_TRANSFORM, IDENTITY).plain_flip);
    EXPECT_TRUE(placed(1, 4, 0, 0).plain_flip);
    EXPECT_FALSE(placed(1, 0, 0, 1).plain_flip);
    EXPECT_FALSE(placed(2, 0, 0, 0).plain_flip);
    EXPECT_FALSE(placed(1, 2, 0, 0).plain_flip);

    // The general path under the identity gives the plain run's bytes, a -0 included.
    Transform general{IDENTITY, false};
    DxfEntity line = entity_of(dxf::LineFields{.x1 = -0.0, .x2 = 10, .y2 = 5, .thickness = 1});
    EXPECT_EQ(render_entity(write_line, line, general).text, render_entity(write_line, line).text);
    EXPECT_EQ(render_entity(write_line, line, general).attribute("y1"), "-0");
}

TEST(Transform, PointsOfLinesAndPolygonsAreMapped) {
    // Scale 2, a quarter turn, moved by (10, 5): (X, Y) lands on (10 - 2Y, 5 + 2X), flipped.
    Transform t = placed(2, 1, 10, 5);
    test::Rendered line = render_entity(
        write_line, entity_of(dxf::LineFields{.x1 = 1, .y1 = 0, .x2 = 3, .y2 = 4}), t);
    EXPECT_EQ(line.attribute("x1"), "10");
    EXPECT_EQ(line.attribute("y1"), "-7");
    EXPECT_EQ(line.attribute("x2"), "2");
    EXPECT_EQ(line.attribute("y2"), "-11");
    EXPECT_EQ(line.attribute("length1"), "1.5");

    const dxf::Point2 vertices[] = {{0, 0}, {1, 0}, {1, 1}};
    test::Rendered polygon =
        render_entity(write_lwpolyline, entity_of(dxf::LwPolylineFields{vertices, 0}), t);
    EXPECT_EQ(polygon.text, " x1=\"10\" y1=\"-5\" x2=\"10\" y2=\"-7\" x3=\"8\" y3=\"-7\" "
                            "closed=\"false\" antialias=\"false\" style=\"" +
                                style_text(STYLE_THIN) + "\"");

    dxf::SolidFields solid{.corners = {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, .thickness = 1};
    test::Rendered quad = render_entity(write_solid, entity_of(solid), placed(1, 0, 0, -1));
    EXPECT_EQ(quad.attribute("y1"), "1");
    EXPECT_EQ(quad.attribute("y3"), "-0"); // 1 - 1 is +0, flipped
    EXPECT_EQ(quad.attribute("closed"), "true");
    EXPECT_EQ(quad.attribute("style"), style_text(STYLE_NORMAL));
}

TEST(Transform, RoundShapesStayBoxesWhileTheirImageIsAxisParallel) {
    struct Case {
        const char* label;
        Transform t;
        Attributes expected; // x, y, height, width
    };
    DxfEntity circle = entity_of(dxf::CircleFields{.x = 1, .y = 2, .radius = 3});
    const Case cases[] = {
        {"scaled and moved",
         placed(2, 0, 10, 0),
         {{"x", "6"}, {"y", "-10"}, {"height", "12"}, {"width", "12"}}},
        // The centre (1, 2) turns to (-2, 1).
        {"a quarter turn",
         placed(1, 1, 0, 0),
         {{"x", "-5"}, {"y", "-4"}, {"height", "6"}, {"width", "6"}}},
        // Stretched along X only: a wide ellipse.
        {"stretched",
         drawing_map(2, 0, 0, 0, 1, 0),
         {{"x", "-4"}, {"y", "-5"}, {"height", "6"}, {"width", "12"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::Rendered r = render_entity(write_circle, circle, c.t);
        ASSERT_EQ(r.name(), "ellipse");
        Attributes box(r.attributes.begin(), r.attributes.begin() + 4);
        EXPECT_EQ(box, c.expected);
    }

    // An ELLIPSE turned a quarter: its horizontal major axis becomes vertical.
    DxfEntity ellipse = entity_of(dxf::EllipseFields{.major_x = 10, .ratio = 0.5});
    test::Rendered turned = render_entity(write_ellipse, ellipse, placed(1, 1, 0, 0));
    EXPECT_EQ(turned.attribute("height"), "20");
    EXPECT_EQ(turned.attribute("width"), "10");
}

TEST(Transform, ShearedCircleBecomesAClosedPolygonOnItsImage) {
    // x' = X + Y: the circle's image is a tilted ellipse, which no box can draw.
    Transform shear = drawing_map(1, 1, 0, 0, 1, 0);
    test::Rendered r = render_entity(
        write_circle, entity_of(dxf::CircleFields{.radius = 1, .thickness = 1}), shear);
    ASSERT_EQ(r.name(), "polygon");
    ASSERT_EQ(r.attribute_count() % 2, 1u);
    size_t points = (r.attribute_count() - 3) / 2;
    EXPECT_GE(points, 24u); // no chord strays far from the curve
    EXPECT_EQ(r.attribute("closed"), "true");
    EXPECT_EQ(r.attribute("style"), style_text(STYLE_NORMAL));
    for (size_t i = 0; i < points; ++i) {
        // Undo the shear and the flip: every point lies on the unit circle.
        double x = std::stod(std::string(r.attribute_value(2 * i)));
        double y = -std::stod(std::string(r.attribute_value(2 * i + 1)));
        EXPECT_NEAR(std::hypot(x - y, y), 1, 1e-12) << i;
    }
}

TEST(Transform, ArcsTurnAndMirror) {
    DxfEntity quarter = entity_of(dxf::ArcFields{.radius = 1, .start_angle = 0, .end_angle = 90});
    struct Case {
        const char* label;
        Transform t;
        std::string start, angle, width;
    };
    const Case cases[] = {
        {"a quarter turn", placed(1, 1, 0, 0), "90", "90", "2"},
        {"three quarters, scaled", placed(3, 3, 0, 0), "270", "90", "6"},
        // X mirrored: the first quadrant becomes the second.
        {"mirrored", drawing_map(-1, 0, 0, 0, 1, 0), "90", "90", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::Rendered r = render_entity(write_arc, quarter, c.t);
        ASSERT_EQ(r.name(), "arc");
        EXPECT_EQ(r.attribute("start"), c.start);
        EXPECT_EQ(r.attribute("angle"), c.angle);
        EXPECT_EQ(r.attribute("width"), c.width);
    }
    // Stretched, an arc is still one: of an axis-parallel ellipse.
    test::Rendered stretched = render_entity(write_arc, quarter, drawing_map(2, 0, 0, 0, 1, 0));
    ASSERT_EQ(stretched.name(), "arc");
    EXPECT_EQ(stretched.attribute("width"), "4");
    EXPECT_EQ(stretched.attribute("height"), "2");
    EXPECT_EQ(stretched.attribute("angle"), "90");
    // Sheared, it is drawn as an open polygon from its start to its end.
    test::Rendered sheared = render_entity(write_arc, quarter, drawing_map(1, 1, 0, 0, 1, 0));
    ASSERT_EQ(sheared.name(), "polygon");
    EXPECT_EQ(sheared.attribute("x1"), "1");
    EXPECT_EQ(sheared.attribute("y1"), "-0");
    EXPECT_EQ(sheared.attribute("closed"), "false");
    size_t last = (sheared.attribute_count() - 3) / 2;
    EXPECT_EQ(sheared.attribute("x" + std::to_string(last)), "1");
    EXPECT_EQ(sheared.attribute("y" + std::to_string(last)), "-1");
}

TEST(Transform, TextTurnsAndItsFontScales) {
    DxfEntity text = entity_of(dxf::TextFields{.x = 1, .y = 0, .height = 2.5, .value = "A"});
    test::Rendered r = render_entity(write_text, text, placed(2, 1, 0, 0));
    EXPECT_EQ(r.attribute("x"), "-0"); // -2 times Y of 0
    EXPECT_EQ(r.attribute("y"), "-2");
    // A quarter turn of the drawing, less the editor's half turn.
    EXPECT_EQ(r.attribute("rotation"), "-90");
    EXPECT_EQ(r.attribute("font"), "Arial Narrow,5,-1,5,0,0,0,0,0,0,normal");
}
