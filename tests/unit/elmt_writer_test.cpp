#include <gtest/gtest.h>

#include <regex>

#include "elmt_writer.h"
#include "file_writer.h"
#include "test_support.h"
#include "uuid.h"

using qm::test::header_document;

TEST(UuidText, VersionAndVariantBitsAndLayout) {
    std::array<std::uint8_t, 16> counting{};
    for (size_t i = 0; i < 16; ++i) counting[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(qm::uuid_text(counting), "00010203-0405-4607-8809-0a0b0c0d0e0f");
    std::array<std::uint8_t, 16> ones;
    ones.fill(0xFF);
    EXPECT_EQ(qm::uuid_text(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    EXPECT_EQ(qm::uuid_text({}), "00000000-0000-4000-8000-000000000000");
}

TEST(NewUuid, FreshAndWellFormed) {
    static const std::regex FORM(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::string a = qm::new_uuid(), b = qm::new_uuid();
    EXPECT_TRUE(std::regex_match(a, FORM)) << a;
    EXPECT_TRUE(std::regex_match(b, FORM)) << b;
    EXPECT_NE(a, b);
}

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
    const Case cases[] = {
        {"C:\\parts\\pump.DXF", "C:\\parts\\pump"},
        {"drawing", "dra"},
        {"plan", ""},
        {"a&b's.dxf", "a&amp;b&apos;s"},
    };
    for (const Case& c : cases) {
        qm::Definition d = qm::start_definition(qm::checked_base_name(c.path));
        ASSERT_EQ(d.root.children().size(), 3u);
        const qm::XmlNode& name = d.root.children()[1].children()[0];
        EXPECT_EQ(name.text(), c.name) << c.path;
        EXPECT_EQ(name.content(), qm::XmlContent::Text);
    }
}
