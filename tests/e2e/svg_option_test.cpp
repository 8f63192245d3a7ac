// --svg end to end: the picture shows what the element holds, in either mode, and a place that
// cannot take it stops the run before anything is converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <variant>

#include "run_program.h"
#include "test_support.h"
#include "xml_reader.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// ADD_FAILURE records the fault without ending the test, so the caller goes on with an empty
// element. Control characters are kept rather than refused or dropped by the reader.
qm::XmlElement parsed(const std::string& text) {
    qm::XmlReadResult read = qm::read_xml(text, qm::ControlCharacters::Kept);
    if (auto* fault = std::get_if<qm::XmlReadError>(&read)) {
        ADD_FAILURE() << "not well-formed: " << qm::describe(*fault);
        return {};
    }
    return std::get<qm::XmlElement>(read);
}

// The kinds of the element's primitives, in document order.
std::vector<std::string> primitive_kinds(const qm::XmlElement& definition) {
    std::vector<std::string> kinds;
    // Only the direct children of a description element count as primitives. Other children of the
    // definition are skipped, and so is anything nested inside a primitive.
    for (const qm::XmlElement& part : definition.children)
        if (part.name == "description")
            for (const qm::XmlElement& primitive : part.children) kinds.push_back(primitive.name);
    return kinds;
}

// The kinds of the picture's shapes that stand for primitives, in drawing order; the
// background, frame, hotspot and the marks that belong to a shape are left out.
std::vector<std::string> shape_kinds(const qm::XmlElement& svg) {
    // The test compares these class values directly with the element names primitive_kinds gives,
    // so both sides must spell a kind alike. A kind missing from this set would be dropped from
    // the picture's list and make the two lists differ.
    static const std::set<std::string> PRIMITIVES = {"line", "ellipse", "circle", "rect",
                                                     "arc",  "polygon", "text",   "terminal"};
    std::vector<std::string> kinds;
    for (const qm::XmlElement& e : svg.children) {
        // Shapes without a class give null and are passed over. The whole attribute value must
        // match, and only direct children of the svg element are looked at.
        const std::string* c = qm::find_attribute(e, "class");
        if (c != nullptr && PRIMITIVES.contains(*c)) kinds.push_back(*c);
    }
    return kinds;
}

// One entity of every kind that is converted.
std::string every_kind_drawing() {
    Pairs pairs;
    // Appends pairs in the order given and keeps repeated group codes, which the vertices, knots
    // and control points below rely on.
    auto add = [&](const Pairs& entity) {
        pairs.insert(pairs.end(), entity.begin(), entity.end());
    };
    add({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "10"}});
    add({{0, "CIRCLE"}, {10, "5"}, {20, "5"}, {40, "3"}});
    add({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "8"}, {50, "0"}, {51, "90"}});
    // The major axis ends at (6, 0) from the centre and the ratio 0.5 makes the minor half-axis 3.
    // Parameters 0 to 2π close the curve, so this is a whole ellipse and not an arc of one.
    add({{0, "ELLIPSE"},
         {10, "10"},
         {20, "0"},
         {11, "6"},
         {21, "0"},
         {40, "0.5"},
         {41, "0"},
         {42, "6.283185307179586"}});
    add({{0, "TEXT"}, {10, "1"}, {20, "-4"}, {40, "2.5"}, {1, "K1"}});
    // A SOLID stores its last two corners crosswise: (0,0), (2,0), (0,2), (2,2) is a square whose
    // outline runs through the fourth corner before the third.
    add({{0, "SOLID"},
         {10, "0"},
         {20, "0"},
         {11, "2"},
         {21, "0"},
         {12, "0"},
         {22, "2"},
         {13, "2"},
         {23, "2"}});
    add({{0, "LWPOLYLINE"},
         {90, "3"},
         {10, "0"},
         {20, "0"},
         {10, "4"},
         {20, "4"},
         {10, "8"},
         {20, "0"}});
    // Flag 66 announces the VERTEX records that follow, and SEQEND closes them. All of them
    // together are one entity.
    add({{0, "POLYLINE"},
         {66, "1"},
         {0, "VERTEX"},
         {10, "-5"},
         {20, "-5"},
         {0, "VERTEX"},
         {10, "-1"},
         {20, "-5"},
         {0, "SEQEND"}});
    // Degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots, the count given in 72. The knots
    // and points added next carry no 0 pair, so they still belong to this SPLINE.
    add({{0, "SPLINE"}, {71, "3"}, {72, "8"}, {73, "4"}});
    for (const char* knot : {"0", "0", "0", "0", "1", "1", "1", "1"}) add({{40, knot}});
    const std::pair<const char*, const char*> control[] = {
        {"0", "0"}, {"1", "3"}, {"3", "3"}, {"4", "0"}};
    for (auto [x, y] : control) add({{10, x}, {20, y}, {30, "0"}});
    return entities_dxf(pairs);
}

} // namespace

TEST(SvgOption, PictureOfWhatTheElementHoldsInBothModes) {
    for (bool stdout_mode : {false, true}) {
        ScratchDir dir;
        write_file(dir / "shapes.dxf", every_kind_drawing());
        fs::create_directory(dir / "pics");
        // An earlier picture is replaced and keeps its permissions.
        write_file(dir / "pics" / "shapes.svg", "an earlier picture");
        // A file newly made with mode 0600, or with 0644 under the common umask, would not match
        // 0640, so the check below tells kept permissions from default ones.
        fs::permissions(dir / "pics" / "shapes.svg", fs::perms(0640));
        std::vector<std::string> args = {"shapes.dxf", "--svg=pics/shapes.svg"};
        if (stdout_mode) args.push_back("-v");
        RunResult r = run_quillmark(args, dir.path);
        ASSERT_EQ(r.status, 0) << r.err;

        // With -v the element goes to standard output and no shapes.elmt is made, which the folder
        // listing below also checks.
        std::string element = stdout_mode ? r.out : read_file(dir / "shapes.elmt");
        std::string picture = read_file(dir / "pics" / "shapes.svg");
        qm::XmlElement svg = parsed(picture);
        EXPECT_EQ(svg.name, "svg");
        std::vector<std::string> kinds = primitive_kinds(parsed(element));
        // Nine entities give one primitive each. The fixed count also keeps the next comparison
        // from passing on two empty lists.
        EXPECT_EQ(kinds.size(), 9u) << element;
        EXPECT_EQ(shape_kinds(svg), kinds) << stdout_mode;

        EXPECT_EQ(fs::status(dir / "pics" / "shapes.svg").permissions(), fs::perms(0640));
        std::vector<std::string> expected = {"pics", "shapes.dxf"};
        if (!stdout_mode) expected.push_back("shapes.elmt");
        EXPECT_EQ(dir.entries(), expected);
        // The exact listing would also show a staging file left beside the picture.
        EXPECT_EQ(entries_of(dir / "pics"), std::vector<std::string>{"shapes.svg"});
    }
}

// The place is checked before converting: nothing is written, an earlier element stays as it
// was, and the one error line names the picture's path.
TEST(SvgOption, PlaceThatCannotTakeThePictureStopsTheRunBeforeConverting) {
    struct Case {
        std::string svg;
        bool stdout_mode;
        std::string error;
    };
    const std::string missing = "No such file or directory (os error 2, kind: not found)";
    const std::string folder = "Is a directory (os error 21, kind: is a directory)";
    // The last case reaches pump.elmt by another spelling, so comparing path texts would not catch
    // it; the error still quotes the path as it was given.
    const Case cases[] = {
        {"missing/pump.svg", false, "could not create output file missing/pump.svg: " + missing},
        {"missing/pump.svg", true, "could not create output file missing/pump.svg: " + missing},
        {"folder", false, "could not create output file folder: " + folder},
        {"pump.dxf/pump.svg", true,
         "could not create output file pump.dxf/pump.svg: Not a directory (os error 20, kind: "
         "not a directory)"},
        {"pump.elmt", false, "the picture would replace the element: pump.elmt"},
        {"./folder/../pump.elmt", false,
         "the picture would replace the element: ./folder/../pump.elmt"},
    };
    for (const Case& c : cases) {
        // The second folder serves as the run's TMPDIR, so that a temporary file left there would
        // be noticed too.
        ScratchDir dir, tmp;
        write_file(dir / "pump.dxf", entities_dxf({{0, "LINE"}}));
        write_file(dir / "pump.elmt", "an earlier element");
        fs::create_directory(dir / "folder");
        std::vector<std::string> before = dir.entries();
        std::vector<std::string> args = {"pump.dxf", "--svg=" + c.svg};
        if (c.stdout_mode) args.push_back("-v");
        RunResult r = run_quillmark(args, dir.path, {"TMPDIR=" + tmp.path.string()});
        EXPECT_EQ(r.status, 101) << c.svg;
        EXPECT_EQ(r.err, "Error: " + c.error + "\n");
        // By default the progress lines are already out when the run stops, and no completion line
        // follows. With -v standard output is kept for the element, so it must stay empty.
        EXPECT_EQ(r.out, c.stdout_mode ? ""
                                       : "pump.dxf loaded...\npump.elmt was created... \n"
                                         "Now converting pump.dxf...\n");
        EXPECT_EQ(read_file(dir / "pump.elmt"), "an earlier element") << c.svg;
        EXPECT_EQ(dir.entries(), before) << c.svg;
        EXPECT_TRUE(fs::is_empty(dir / "folder")) << c.svg;
        EXPECT_EQ(tmp.entries(), std::vector<std::string>{}) << c.svg;
    }
}

// A standard renderer draws the picture of a drawing scaled far up, or of one with no height:
// its dashes, texts and size stay within what a renderer holds.
TEST(SvgOption, PictureOfAHugelyScaledDrawingRenders) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no rsvg-convert";
    // Each set needs at least two entries, since the failure message below prints the first two.
    const std::vector<std::string> option_sets[] = {
        {"lamp.dxf", "--scale=1e6", "--fit"},
        {"lamp.dxf", "--scale", "1e6", "--full", "--fit"},
        {"lamp.dxf", "--scale=1e12"},
        {"flat.dxf", "--scale=1e6", "--fit"},
    };
    for (const std::vector<std::string>& options : option_sets) {
        ScratchDir dir;
        fs::copy_file(std::string(QUILLMARK_EXAMPLES) + "/lamp.dxf", dir / "lamp.dxf");
        // A level line from (0, 0) to (900, 0): at scale 1e6 it is 9e8 wide and still has no
        // height.
        write_file(dir / "flat.dxf",
                   entities_dxf({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "900"}, {21, "0"}}));
        std::vector<std::string> args = options;
        args.push_back("--svg=picture.svg");
        RunResult r = run_quillmark(args, dir.path);
        ASSERT_EQ(r.status, 0) << r.err;
        // The renderer runs in the test's own working directory, not in the scratch folder, so
        // both paths are built from dir.
        std::string command = "rsvg-convert '" + (dir / "picture.svg").string() + "' -o '" +
                              (dir / "picture.png").string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << options[0] << " " << options[1];
        EXPECT_TRUE(fs::exists(dir / "picture.png"));
    }
}
