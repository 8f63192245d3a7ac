// Elements ready to place: the fitted frame, terminals from POINTs, and the scaled drawing, run
// end to end on small drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "number_text.h"
#include "run_program.h"
#include "test_support.h"
#include "xml_reader.h"

using namespace qm::test;

namespace {

struct Element {
    std::map<std::string, std::string> frame; // the definition's attributes
    std::vector<qm::XmlElement> primitives;
};

Element parsed(const std::string& document) {
    Element e;
    qm::XmlReadResult read = qm::read_xml(document);
    if (auto* error = std::get_if<qm::XmlReadError>(&read)) {
        ADD_FAILURE() << qm::describe(*error) << "\n" << document;
        return e;
    }
    const auto& root = std::get<qm::XmlElement>(read);
    for (const auto& a : root.attributes) e.frame[a.name] = a.value;
    for (const auto& child : root.children)
        if (child.name == "description") e.primitives = child.children;
    return e;
}

// Runs the program on the drawing in standard-output mode with the options.
RunResult run_on(const std::string& drawing, std::vector<std::string> options) {
    ScratchDir dir;
    write_file(dir / "sym.dxf", drawing);
    std::vector<std::string> args = {"sym.dxf"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("-v");
    return run_quillmark(args, dir.path);
}

Element element_of(const std::string& drawing, std::vector<std::string> options) {
    RunResult r = run_on(drawing, std::move(options));
    EXPECT_EQ(r.status, 0) << r.err;
    return parsed(r.out);
}

std::string attribute(const qm::XmlElement& e, std::string_view name) {
    const std::string* value = qm::find_attribute(e, name);
    return value ? *value : "(none)";
}

// A LINE from the origin and a quarter ARC of radius 50 above the X axis, from 0 to 90 degrees.
const Pairs LINE_AND_QUARTER_ARC = {
    {0, "LINE"}, {10, "0"}, {20, "0"},  {11, "37"}, {21, "-23"}, {0, "ARC"},
    {10, "0"},   {20, "0"}, {40, "50"}, {50, "0"},  {51, "90"},
};

} // namespace

TEST(ReadyElements, FitWritesTheEditorsFrameMovingNothing) {
    const std::string drawing = entities_dxf(LINE_AND_QUARTER_ARC);
    Element plain = element_of(drawing, {});
    Element fitted = element_of(drawing, {"--fit"});
    // The line reaches (37, 23) down, the arc's sweep (0..50, -50..0), both half a thin pen
    // further (the whole circle would reach x = -50 as well); whole units, 2 of margin, the
    // rest of the multiple of 10 shared out.
    EXPECT_EQ(fitted.frame["width"], "60");
    EXPECT_EQ(fitted.frame["height"], "80");
    EXPECT_EQ(fitted.frame["hotspot_x"], "5");
    EXPECT_EQ(fitted.frame["hotspot_y"], "53");
    EXPECT_EQ(plain.frame["width"], "10");
    // Nothing moved: the same primitives, attribute for attribute.
    ASSERT_EQ(fitted.primitives.size(), plain.primitives.size());
    for (size_t i = 0; i < plain.primitives.size(); ++i) {
        EXPECT_EQ(fitted.primitives[i].name, plain.primitives[i].name);
        ASSERT_EQ(fitted.primitives[i].attributes.size(), plain.primitives[i].attributes.size());
        for (size_t k = 0; k < plain.primitives[i].attributes.size(); ++k)
            EXPECT_EQ(fitted.primitives[i].attributes[k].value,
                      plain.primitives[i].attributes[k].value);
    }

    // Scaled first, then framed; and in file mode the element file has the same frame.
    Element doubled = element_of(drawing, {"--fit", "--scale=2"});
    EXPECT_EQ(doubled.frame["width"], "110");
    EXPECT_EQ(doubled.frame["height"], "160");
    EXPECT_EQ(doubled.frame["hotspot_x"], "5");
    EXPECT_EQ(doubled.frame["hotspot_y"], "107");
    ScratchDir dir;
    write_file(dir / "sym.dxf", drawing);
    RunResult file_mode = run_quillmark({"sym.dxf", "--fit"}, dir.path);
    ASSERT_EQ(file_mode.status, 0) << file_mode.err;
    EXPECT_EQ(file_mode.err, "");
    EXPECT_EQ(parsed(read_file(dir / "sym.elmt")).frame, fitted.frame);
}

TEST(ReadyElements, FitWritesTheFramesTheEditorSaves) {
    // Drawing coordinates (y up); the rows of the editor's measured frames, element y down.
    auto line = [](double x1, double y1, double x2, double y2) {
        return Pairs{{0, "LINE"},
                     {10, qm::format_number(x1)},
                     {20, qm::format_number(y1)},
                     {11, qm::format_number(x2)},
                     {21, qm::format_number(y2)}};
    };
    auto pin = [](double x, double y, std::optional<double> angle) {
        Pairs p = {{0, "POINT"}, {8, "T"}, {10, qm::format_number(x)}, {20, qm::format_number(y)}};
        if (angle) p.push_back({50, qm::format_number(*angle)});
        return p;
    };
    auto both = [](Pairs a, const Pairs& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Pairs diagonal = line(-20, 20, 20, -20);
    struct Case {
        const char* what;
        Pairs pairs;
        const char* frame; // width x height, and the hotspot where it was measured
    };
    const Case cases[] = {
        {"short line", line(-1, 0, 1, 0), "10x10 (5,5)"},
        {"line of 18", line(-9, 0, 9, 0), "30x10 (15,5)"},
        {"line of 42", line(-21, 0, 21, 0), "50x10 (25,5)"},
        {"slanted line", line(0, 0, 37, -23), "50x30 (6,3)"},
        {"upright line", line(0, -20, 0, 20), "10x50 (5,25)"},
        {"circle of 40", {{0, "CIRCLE"}, {40, "20"}}, "50x50 (25,25)"},
        // The side nearest to the terminal: the box is a line, west wins the tie.
        {"line, terminal at its end", both(line(0, 0, 40, 0), pin(0, 0, {})), "50x10 (6,4)"},
        {"line, terminal facing n", both(line(0, 0, 40, 0), pin(0, 0, 90)), "50x20 (6,7)"},
        {"line, terminal facing e", both(line(0, 0, 40, 0), pin(0, 0, 0)), "60x10 (13,4)"},
        {"terminal alone facing s", pin(0, 0, 270), "10x20 (4,11)"},
        // A terminal on the box's edge whose leg points out of it, then into it.
        {"leg out below", both(diagonal, pin(0, -20, 90)), "50x60 (25,27)"},
        {"leg out above", both(diagonal, pin(0, 20, 270)), "50x60 (25,33)"},
        {"leg out left", both(diagonal, pin(-20, 0, 0)), "60x50 (33,25)"},
        {"leg out right", both(diagonal, pin(20, 0, 180)), "60x50 (27,25)"},
        // Facing the nearest side, its leg points in; only the size of this row was measured.
        {"leg in, facing out", both(diagonal, pin(0, -20, {})), "50x50"},
    };
    for (const Case& c : cases) {
        Element e = element_of(entities_dxf(c.pairs), {"--fit", "--terminals=T"});
        std::string saved = e.frame["width"] + "x" + e.frame["height"];
        if (std::string_view(c.frame).size() > saved.size())
            saved += " (" + e.frame["hotspot_x"] + "," + e.frame["hotspot_y"] + ")";
        EXPECT_EQ(saved, c.frame) << c.what;
    }
}

TEST(ReadyElements, FitRefusesContentTooLargeForAFrame) {
    const std::string drawing = entities_dxf({{0, "LINE"},
                                              {11, "5e9"},
                                              {0, "SPLINE"},
                                              {5, "2A"},
                                              {71, "3"},
                                              {40, "0"},
                                              {10, "0"},
                                              {20, "0"}});
    RunResult plain = run_on(drawing, {});
    ASSERT_NE(plain.err.find("SPLINE skipped"), std::string::npos) << plain.err;
    RunResult fitted = run_on(drawing, {"--fit"});
    EXPECT_EQ(fitted.status, 101);
    EXPECT_EQ(fitted.out, "");
    // The measuring pass keeps its warnings: the refusal alone is shown.
    EXPECT_EQ(fitted.err, "Error: sym.dxf: the drawn content reaches 5e+09 units from the "
                          "origin, past the 1e9 that a frame holds (--fit)\n");
    ScratchDir dir;
    write_file(dir / "sym.dxf", drawing);
    RunResult file_mode = run_quillmark({"sym.dxf", "--fit"}, dir.path);
    EXPECT_EQ(file_mode.status, 101);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"sym.dxf"});
}

TEST(ReadyElements, TerminalsFromPointsOnTheLayer) {
    // A cross from (-20, 0) to (20, 0) and (0, -10) to (0, 10); POINTs on "Pins" in any case.
    Pairs pairs = {{0, "LINE"}, {10, "-20"}, {11, "20"}, {0, "LINE"}, {20, "-10"}, {21, "10"}};
    struct Point {
        std::string layer;
        double x, y;
        std::optional<double> angle;
        std::string orientation; // expected; "" for no terminal
    };
    const Point points[] = {
        // Without an angle: the side of the content's box nearest to the point.
        {"Pins", -20, 0, {}, "w"},
        {"PINS", 20, 0, {}, "e"},
        {"pins", 0, 10, {}, "n"}, // the drawing's top is the element's top
        {"pIns", 0, -10, {}, "s"},
        // From the angle, by the nearest quadrant, wherever the point lies.
        {"Pins", -20, 0, 0, "e"},
        {"Pins", 5, 5, 90, "n"},
        {"Pins", 5, 5, 180, "w"},
        {"Pins", 20, 0, 270, "s"},
        {"Pins", 5, 5, 100, "n"},
        {"Pins", 5, 5, -30, "e"},
        // Other layers stay POINTs, counted as before.
        {"Pins2", 1, 1, {}, ""},
        {"0", 1, 1, {}, ""},
    };
    for (const Point& p : points) {
        pairs.insert(
            pairs.end(),
            {{0, "POINT"}, {8, p.layer}, {10, std::to_string(p.x)}, {20, std::to_string(p.y)}});
        if (p.angle) pairs.push_back({50, std::to_string(*p.angle)});
    }
    const std::string drawing = entities_dxf(pairs);

    Element e = element_of(drawing, {"--terminals=PINS"});
    std::vector<std::string> made, expected;
    for (const qm::XmlElement& primitive : e.primitives)
        if (primitive.name == "terminal")
            made.push_back(attribute(primitive, "x") + "," + attribute(primitive, "y") + "," +
                           attribute(primitive, "orientation") + ";" +
                           std::to_string(primitive.attributes.size()));
    for (const Point& p : points)
        if (!p.orientation.empty()) {
            char place[64];
            std::snprintf(place, sizeof place, "%g,%g,", p.x, p.y == 0 ? -0.0 : -p.y);
            expected.push_back(place + p.orientation + ";3");
        }
    EXPECT_EQ(made, expected);
    // Not one frame attribute changes without --fit.
    EXPECT_EQ(e.frame["width"], "10");

    // The report counts them apart from the unsupported POINTs.
    ScratchDir dir;
    write_file(dir / "sym.dxf", drawing);
    RunResult r = run_quillmark({"sym.dxf", "--terminals=pins"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Lines: 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Solids: 0\nCurrently Unsupported: 2\nTerminals: 10\n\nTime Elapsed: "),
              std::string::npos)
        << r.out;

    // Layer "0" is also where a POINT without a layer group lies; none asked for: no line.
    RunResult zero = run_quillmark({"sym.dxf", "--terminals=0"}, dir.path);
    EXPECT_NE(zero.out.find("Currently Unsupported: 11\nTerminals: 1\n"), std::string::npos)
        << zero.out;
    RunResult none = run_quillmark({"sym.dxf"}, dir.path);
    EXPECT_EQ(none.out.find("Terminals"), std::string::npos);
}

TEST(ReadyElements, AnElementOfTerminalsAloneIsNotEmpty) {
    const std::string drawing = entities_dxf({{0, "POINT"}, {8, "T"}, {10, "12"}, {20, "3"}});
    RunResult r = run_on(drawing, {"--terminals=T", "--fit"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    Element e = parsed(r.out);
    ASSERT_EQ(e.primitives.size(), 1u);
    // Its own box is a point, no taller than wide: it faces east.
    EXPECT_EQ(attribute(e.primitives[0], "orientation"), "e");
    // Its square (10..16, -5..1) and its leg back to x = 5, as the editor frames them.
    EXPECT_EQ(e.frame["width"], "20");
    EXPECT_EQ(e.frame["height"], "10");
    EXPECT_EQ(e.frame["hotspot_x"], "-1");
    EXPECT_EQ(e.frame["hotspot_y"], "7");
}

namespace {

// A drawing whose $INSUNITS is the code given, the pairs its entities.
std::string drawing_in_units(const char* insunits, const Pairs& entities) {
    Pairs pairs = {{0, "SECTION"}, {2, "HEADER"},  {9, "$INSUNITS"}, {70, insunits},
                   {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return text_dxf(pairs);
}

Pairs pins_at(const std::vector<std::pair<const char*, const char*>>& points) {
    Pairs pairs = {{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "5"}, {21, "-5"}};
    for (auto [x, y] : points)
        pairs.insert(pairs.end(), {{0, "POINT"}, {8, "T"}, {10, x}, {20, y}});
    return pairs;
}

// The report's lines from the terminals' count to the time, and the terminals' points.
struct AutoRun {
    std::string report_tail;
    std::vector<std::pair<double, double>> terminals;
    Element element;
};

AutoRun auto_run(const std::string& drawing, std::vector<std::string> options) {
    ScratchDir dir;
    write_file(dir / "sym.dxf", drawing);
    options.insert(options.begin(), "sym.dxf");
    RunResult r = run_quillmark(options, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    AutoRun run;
    size_t from = r.out.find("Currently Unsupported: ");
    size_t to = r.out.find("\nTime Elapsed: ");
    if (from != std::string::npos && to != std::string::npos)
        run.report_tail = r.out.substr(r.out.find('\n', from) + 1, to - r.out.find('\n', from));
    run.element = parsed(read_file(dir / "sym.elmt"));
    for (const qm::XmlElement& p : run.element.primitives)
        if (p.name == "terminal")
            run.terminals.emplace_back(std::stod(attribute(p, "x")), std::stod(attribute(p, "y")));
    return run;
}

bool on_grid(double v) {
    return std::fmod(v, 10) == 0;
}

} // namespace

TEST(ReadyElements, ScaleAutoPutsTheTerminalsOnTheGrid) {
    // Millimetres on a 2.5 mm pitch, the first pin half a pitch off the origin.
    const std::string drawing =
        drawing_in_units("4", pins_at({{"1.25", "1.25"}, {"3.75", "1.25"}, {"1.25", "-6.25"}}));
    // With --fit the hotspot goes to the first pin: from it, four units a millimetre do.
    AutoRun fitted = auto_run(drawing, {"--terminals=T", "--scale=auto", "--fit"});
    EXPECT_EQ(fitted.report_tail,
              "Terminals: 3\nScale: 4 (chosen so that the terminals lie on the grid)\n\n");
    ASSERT_EQ(fitted.terminals.size(), 3u);
    EXPECT_EQ(fitted.terminals[0], std::make_pair(0.0, 0.0));
    for (auto [x, y] : fitted.terminals) EXPECT_TRUE(on_grid(x) && on_grid(y)) << x << "," << y;
    // The editor's frame around it, the hotspot (the origin's place) on the first pin: the
    // line reaches from x = -5 to 15, the pins' squares and legs from y = -2 to 34.
    EXPECT_EQ(fitted.element.frame["width"], "30");
    EXPECT_EQ(fitted.element.frame["height"], "40");
    EXPECT_EQ(fitted.element.frame["hotspot_x"], "10");
    EXPECT_EQ(fitted.element.frame["hotspot_y"], "4");
    // The line, moved and scaled with the rest: from (0, 0) to (5, -5) millimetres.
    EXPECT_EQ(attribute(fitted.element.primitives[0], "x1"), "-5");
    EXPECT_EQ(attribute(fitted.element.primitives[0], "y2"), "25");

    // Without --fit the origin stays the hotspot, from which the pins need forty.
    AutoRun kept = auto_run(drawing, {"--terminals", "T", "--scale", "auto"});
    EXPECT_EQ(kept.report_tail,
              "Terminals: 3\nScale: 40 (chosen so that the terminals lie on the grid)\n\n");
    ASSERT_EQ(kept.terminals.size(), 3u);
    EXPECT_EQ(kept.terminals[0], std::make_pair(50.0, -50.0));
    for (auto [x, y] : kept.terminals) EXPECT_TRUE(on_grid(x) && on_grid(y)) << x << "," << y;
}

TEST(ReadyElements, ScaleAutoKeepsTheUnitsScaleWhenNoFactorFits) {
    // A tenth of an inch drawn in millimetres: no round factor makes 2.54 a multiple of 10.
    AutoRun off = auto_run(drawing_in_units("4", pins_at({{"0", "0"}, {"2.54", "0"}})),
                           {"--terminals=T", "--scale=auto"});
    EXPECT_EQ(off.report_tail, "Terminals: 2\nScale: 1 (from $INSUNITS: no scale of the ladder "
                               "puts the terminals on the grid)\n\n");
    ASSERT_EQ(off.terminals.size(), 2u);
    EXPECT_EQ(off.terminals[1].first, 2.54);

    // Inches become millimetres whatever the terminals, and none asked for is said so.
    AutoRun inches = auto_run(drawing_in_units("1", pins_at({})), {"--scale=auto"});
    EXPECT_EQ(inches.report_tail,
              "Scale: 25.4 (from $INSUNITS: no --terminals to put on the grid)\n\n");
    EXPECT_EQ(attribute(inches.element.primitives[0], "x2"), "127");
    AutoRun bare = auto_run(drawing_in_units("1", pins_at({})), {"--scale=auto", "--terminals=T"});
    EXPECT_EQ(bare.report_tail,
              "Terminals: 0\nScale: 25.4 (from $INSUNITS: no terminals to put on the grid)\n\n");
}

TEST(ReadyElements, ScaleMultipliesEveryLengthAndTextHeight) {
    const std::string drawing = entities_dxf({
        {0, "LINE"}, {10, "1"},  {20, "2"},     {11, "3.5"},    {21, "-4"}, {0, "CIRCLE"},
        {10, "5"},   {20, "6"},  {40, "2"},     {0, "ARC"},     {10, "-3"}, {20, "1"},
        {40, "1.5"}, {50, "30"}, {51, "120"},   {0, "ELLIPSE"}, {10, "2"},  {20, "2"},
        {11, "3"},   {21, "0"},  {40, "0.5"},   {0, "TEXT"},    {10, "1"},  {20, "1"},
        {40, "2.5"}, {1, "K1"},  {0, "SOLID"},  {10, "0"},      {20, "0"},  {11, "1"},
        {21, "0"},   {12, "0"},  {22, "1"},     {13, "1"},      {23, "1"},  {0, "LWPOLYLINE"},
        {90, "3"},   {10, "0"},  {20, "0"},     {10, "2"},      {20, "0"},  {42, "1"},
        {10, "2"},   {20, "2"},  {0, "SPLINE"}, {71, "2"},      {40, "0"},  {40, "0"},
        {40, "0"},   {40, "1"},  {40, "1"},     {40, "1"},      {10, "0"},  {20, "0"},
        {30, "0"},   {10, "1"},  {20, "2"},     {30, "0"},      {10, "2"},  {20, "0"},
        {30, "0"},
    });
    const double F = 4;
    Element plain = element_of(drawing, {});
    Element scaled = element_of(drawing, {"--scale=4"});
    ASSERT_EQ(plain.primitives.size(), 8u);
    ASSERT_EQ(scaled.primitives.size(), plain.primitives.size());
    const std::regex LENGTH("[xy][0-9]*|width|height");
    for (size_t i = 0; i < plain.primitives.size(); ++i) {
        const qm::XmlElement& p = plain.primitives[i];
        const qm::XmlElement& q = scaled.primitives[i];
        SCOPED_TRACE(p.name);
        // Circles stay round shapes, polygons keep their points.
        EXPECT_EQ(q.name, p.name);
        ASSERT_EQ(q.attributes.size(), p.attributes.size());
        for (const qm::XmlAttribute& a : p.attributes) {
            SCOPED_TRACE(a.name);
            std::string scaled_value = attribute(q, a.name);
            if (std::regex_match(a.name, LENGTH)) {
                double expected = F * std::stod(a.value);
                EXPECT_NEAR(std::stod(scaled_value), expected, 1e-12 * (1 + std::fabs(expected)));
            } else if (a.name == "start" || a.name == "angle" || a.name == "rotation") {
                EXPECT_NEAR(std::stod(scaled_value), std::stod(a.value), 1e-9);
            } else if (a.name != "font") {
                EXPECT_EQ(scaled_value, a.value);
            }
        }
    }
    // The text height 2.5 names a font of 3 points; four times it, 10.
    const qm::XmlElement& text = scaled.primitives[4];
    ASSERT_EQ(text.name, "text");
    EXPECT_EQ(attribute(plain.primitives[4], "font").substr(0, 15), "Arial Narrow,3,");
    EXPECT_EQ(attribute(text, "font").substr(0, 16), "Arial Narrow,10,");

    // A factor of 1 is the plain run, digit for digit.
    RunResult one = run_on(drawing, {"--scale=1"});
    RunResult none = run_on(drawing, {"--name=sym"});
    EXPECT_EQ(mask_uuid(one.out), mask_uuid(none.out));
    EXPECT_NE(mask_uuid(one.out), "");
}

// The scale is refused where it would put the drawing past 1e15 units, whatever else the run
// does, and nothing of the run is left: an earlier element stays as it was.
TEST(ReadyElements, ScaleThatReachesPast1e15IsRefused) {
    const std::string drawing = entities_dxf({{0, "LINE"}, {10, "-1"}, {11, "1e4"}});
    struct Case {
        std::vector<std::string> args;
        bool refused;
    };
    const Case cases[] = {
        {{"--scale=1e12"}, true},
        {{"--scale", "1e12", "-v"}, true},
        {{"--scale=1e12", "--full", "--fit", "--svg=sym.svg"}, true},
        {{"--scale=1e11"}, false}, // 1e15 exactly
    };
    const std::string old = "an earlier element";
    for (const Case& c : cases) {
        ScratchDir dir, tmp;
        write_file(dir / "sym.dxf", drawing);
        write_file(dir / "sym.elmt", old);
        std::vector<std::string> args = {"sym.dxf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_quillmark(args, dir.path, {"TMPDIR=" + tmp.path.string()});
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        if (!c.refused) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(read_file(dir / "sym.elmt").find("x2=\"1000000000000000\""),
                      std::string::npos);
            continue;
        }
        EXPECT_EQ(r.status, 101);
        EXPECT_EQ(r.err, "Error: sym.dxf: at --scale=1e+12 the drawing reaches 1e+16 units from "
                         "the origin, past the 1e15 that the element's numbers hold\n");
        EXPECT_EQ(r.out.find("<?xml"), std::string::npos);
        EXPECT_EQ(read_file(dir / "sym.elmt"), old);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"sym.dxf", "sym.elmt"}));
        EXPECT_EQ(tmp.entries(), std::vector<std::string>{});
    }
}

TEST(ReadyElements, FullConversionTerminalsInsideBlockReferences) {
    // A pin block: a lead from its base to (10, 0), a POINT on "Pins" at the base without an
    // angle, and one on layer "0" at the lead's end pointing along it.
    const std::string drawing = text_dxf({
        {0, "SECTION"},
        {2, "BLOCKS"},
        {0, "BLOCK"},
        {2, "PIN"},
        {10, "0"},
        {20, "0"},
        {0, "LINE"},
        {10, "0"},
        {20, "0"},
        {11, "10"},
        {21, "0"},
        {0, "POINT"},
        {8, "Pins"},
        {10, "0"},
        {20, "0"},
        {0, "POINT"},
        {8, "0"},
        {10, "10"},
        {20, "0"},
        {50, "0"},
        {0, "ENDBLK"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "ENTITIES"},
        // Turned a quarter: the lead runs up from (5, 5); its layer-0 POINT takes "PINS".
        {0, "INSERT"},
        {8, "PINS"},
        {2, "PIN"},
        {10, "5"},
        {20, "5"},
        {50, "90"},
        // On another layer, the layer-0 POINT stays a point.
        {0, "INSERT"},
        {8, "other"},
        {2, "PIN"},
        {10, "-20"},
        {20, "0"},
        {0, "ENDSEC"},
        {0, "EOF"},
    });
    auto terminals = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"--full", "--terminals=pins"});
        std::vector<std::string> made;
        for (const qm::XmlElement& p : element_of(drawing, options).primitives)
            if (p.name == "terminal")
                made.push_back(attribute(p, "x") + "," + attribute(p, "y") + "," +
                               attribute(p, "orientation"));
        return made;
    };
    // The content reaches from x = -20 to 5 and from y = -15 to 0: the first base is at its
    // right side, the second at its left; the turned lead's end points north.
    EXPECT_EQ(terminals({}), (std::vector<std::string>{"5,-5,e", "5,-15,n", "-20,-0,w"}));
    EXPECT_EQ(terminals({"--scale=2"}),
              (std::vector<std::string>{"10,-10,e", "10,-30,n", "-40,-0,w"}));

    ScratchDir dir;
    write_file(dir / "sym.dxf", drawing);
    RunResult r = run_quillmark({"sym.dxf", "--full", "--terminals=PINS", "--fit"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTerminals: 3\n\nTime Elapsed: "), std::string::npos) << r.out;
    // The terminals' squares and legs reach from x = -22 (the west one's square) to 9 and
    // from y = -17 (the north one's square) to 4.
    Element framed = parsed(read_file(dir / "sym.elmt"));
    EXPECT_EQ(framed.frame["width"], "40");
    EXPECT_EQ(framed.frame["height"], "30");
    EXPECT_EQ(framed.frame["hotspot_x"], "26");
    EXPECT_EQ(framed.frame["hotspot_y"], "21");
}

TEST(ReadyElements, NoncharactersBecomeTheReplacementCharacter) {
    // U+FFFE and U+FFFF are valid UTF-8 but no XML character: copied, no reader opens the file.
    const std::string text =
        entities_dxf({{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {1, "a\\U+FFFFb\\U+FFFEc"}});
    const std::string mtext =
        entities_dxf({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "2.5"}, {1, "a\\U+FFFFb\\U+FFFEc"}});
    struct Case {
        const std::string* drawing;
        std::vector<std::string> options;
        std::string expected; // in the text or the name, once read
    };
    const Case cases[] = {
        {&text, {}, "a\uFFFDb\uFFFDc"},
        {&text, {"--full"}, "a\uFFFDb\uFFFDc"},
        {&mtext, {"--full"}, "a\uFFFDb\uFFFDc"},
        {&text,
         {"--name=K\xEF\xBF\xBF"
          "1"},
         "K\uFFFD"
         "1"},
    };
    for (const Case& c : cases) {
        RunResult r = run_on(*c.drawing, c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("\xEF\xBF\xBF"), std::string::npos);
        EXPECT_EQ(r.out.find("\xEF\xBF\xBE"), std::string::npos);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        EXPECT_FALSE(parsed(r.out).primitives.empty()) << r.out; // read_xml takes it
    }
}
