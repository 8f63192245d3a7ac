/*
 * Builds element definitions and compares their text with what is expected, in whole documents, in
 * the escaped name and in the style attribute. A definition starts as a tree whose description is
 * empty. Children are then streamed into that description between begin_document and end_document,
 * so they reach the output without being added to the tree. Whole documents are compared only
 * after mask_uuid.
 */
#include <gtest/gtest.h>

#include "elmt_writer.h"
#include "entity_writer/colors.h"
#include "entity_writer/conventions.h"
#include "file_writer.h"
#include "test_support.h"

using qm::test::header_document;

TEST(StartDefinition, HeaderWithEmptyDescription) {
    qm::Definition d = qm::start_definition("pump");
    EXPECT_EQ(d.description.name(), "description");
    EXPECT_EQ(d.description.content(), qm::XmlContent::Empty);
    EXPECT_EQ(qm::test::mask_uuid(qm::test::written(d.root)), qm::test::empty_document("pump"));
}

TEST(StartDefinition, DescriptionWithPrimitives) {
    qm::Definition d = qm::start_definition("drawings/pump");
    std::string text = qm::test::streamed([&](qm::OutputStream& out) {
        qm::DocumentStream document = qm::begin_document(d.root, d.description, out);
        qm::stream_empty_child(document, "line", " x1=\"0\"");
        EXPECT_EQ(qm::end_document(document), std::nullopt);
    });
    EXPECT_EQ(qm::test::mask_uuid(text),
              header_document("drawings/pump") +
                  "\t<description>\n\t\t<line x1=\"0\" />\n\t</description>\n</definition>\n");
}

TEST(StartDefinition, NameTextFromThePath) {
    struct Case {
        std::string path, name;
    };
    // The last four characters go, whatever they are: "drawing" becomes "dra" and "plan" becomes
    // empty. Directories stay, and the node holds its text already escaped.
    const Case cases[] = {
        {"C:\\parts\\pump.DXF", "C:\\parts\\pump"},
        {"drawing", "dra"},
        {"plan", ""},
        {"a&b's.dxf", "a&amp;b&apos;s"},
    };
    for (const Case& c : cases) {
        qm::Definition d = qm::start_definition(qm::checked_base_name(c.path));
        // An assertion rather than an expectation, since the next line indexes into the children.
        ASSERT_EQ(d.root.children().size(), 3u);
        const qm::XmlNode& name = d.root.children()[1].children()[0];
        EXPECT_EQ(name.text(), c.name) << c.path;
        EXPECT_EQ(name.content(), qm::XmlContent::Text);
    }
}

namespace style_text_parts {

using namespace qm;

TEST(StyleText, PartsInOrder) {
    EXPECT_EQ(style_text(STYLE_THIN),
              "line-style:normal;line-weight:thin;filling:none;color:black");
    EXPECT_EQ(style_text(STYLE_NORMAL),
              "line-style:normal;line-weight:normal;filling:none;color:black");
    const ColorName dark_red = nearest_color(Rgb{0x8b, 0, 0});
    EXPECT_EQ(
        style_text({LineStyle::DashDotted, LineWeight::Heaviest, Filling::Horizontal, dark_red}),
        "line-style:dashdotted;line-weight:eleve;filling:hor;color:HTMLRedDarkRed");
    // A solid filling is written as the colour's own name, so the name appears twice; a hatch such
    // as Horizontal keeps its own word.
    EXPECT_EQ(style_text({LineStyle::Dotted, LineWeight::None, Filling::Solid, dark_red}),
              "line-style:dotted;line-weight:none;filling:HTMLRedDarkRed;color:HTMLRedDarkRed");
}

} // namespace style_text_parts
