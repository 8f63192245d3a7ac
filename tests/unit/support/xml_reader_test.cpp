// Reading back the XML this program writes: the tree, the references, and every kind of
// malformed text refused with its place.
#include <gtest/gtest.h>

#include <string>

#include "xml_reader.h"

using qm::XmlElement;
using qm::XmlReadError;

namespace {

// A parse failure is recorded with ADD_FAILURE, which does not stop the test, and an empty element
// comes back. Callers therefore assert the sizes before they index into children or attributes.
XmlElement read_ok(std::string_view text) {
    qm::XmlReadResult r = qm::read_xml(text);
    if (auto* e = std::get_if<XmlReadError>(&r)) {
        ADD_FAILURE() << describe(*e);
        return {};
    }
    return std::get<XmlElement>(r);
}

} // namespace

// One document covers both quote styles, named, decimal and hexadecimal references, an empty
// element in its long form, and a raw line feed inside an attribute value.
TEST(XmlReader, ReadsTreeAttributesAndText) {
    XmlElement root =
        read_ok("<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n"
                "<definition width=\"10\" name='it&apos;s'>\n"
                "\t<names>\n\t\t<name lang=\"en\">a &lt;b&gt; &amp; &quot;c&quot;</name>\n"
                "\t</names>\n"
                "\t<description>\n"
                "\t\t<text text=\"&#65;&#x42;&#xe9;&#x1F600; x\ny\" />\n"
                "\t\t<empty></empty>\n"
                "\t</description>\n"
                "</definition>\n");
    EXPECT_EQ(root.name, "definition");
    ASSERT_EQ(root.attributes.size(), 2u);
    EXPECT_EQ(root.attributes[0].name, "width");
    EXPECT_EQ(*qm::find_attribute(root, "name"), "it's");
    EXPECT_EQ(qm::find_attribute(root, "height"), nullptr);
    // Line feeds and tabs between child elements do not count as text, so the root reads as empty
    // here. Other text beside children is an error, as the table of malformed inputs shows.
    EXPECT_EQ(root.text, "");
    // The sizes are asserted, not just expected, because the lines below index into these
    // children.
    ASSERT_EQ(root.children.size(), 2u);
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].text, "a <b> & \"c\"");
    const XmlElement& description = root.children[1];
    ASSERT_EQ(description.children.size(), 2u);
    // References are decoded to UTF-8; a raw line feed is kept as written.
    EXPECT_EQ(*qm::find_attribute(description.children[0], "text"),
              "AB\xC3\xA9\xF0\x9F\x98\x80 x\ny");
    EXPECT_TRUE(description.children[1].children.empty());
    EXPECT_EQ(description.children[1].text, "");
}

TEST(XmlReader, RefusesMalformedTextWithItsPlace) {
    struct Case {
        std::string text;
        // Counted in bytes from zero. For text that ends too early it can be the length itself:
        // "<a" fails at 2. A bad reference is placed at its '&', and a repeated attribute at the
        // start of its element, not at the second attribute.
        size_t offset;
        std::string message;
    };
    // One hundred open tags of 3 bytes each. The expected offset 192 is 64 * 3, where the 65th tag
    // starts, so 64 levels are accepted and the depth limit is reported before the missing end
    // tags at byte 300.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<a>";
    const Case cases[] = {
        {"", 0, "expected '<'"},
        {"   ", 3, "expected '<'"},
        {"hello", 0, "expected '<'"},
        {"<a>", 3, "element <a> is not closed"},
        {"<a", 2, "unterminated start tag <a>"},
        {"<a b=\"1 />", 10, "unterminated attribute value"},
        {"<a b=\"1></a>", 8, "'<' in an attribute value"},
        {"<a b=1 />", 5, "expected a quoted attribute value"},
        {"<a b />", 5, "expected '='"},
        {"<a b=\"1\"c=\"2\" />", 8, "expected whitespace, '>' or '/>'"},
        {"<r><a b=\"1\" b=\"2\" /></r>", 3, "attribute b given twice in <a>"},
        {"<a>&nbsp;</a>", 3, "unknown entity reference"},
        {"<a>& b</a>", 3, "'&' does not start a reference"},
        {"<a>&#0;</a>", 3, "character reference to a character XML forbids"},
        {"<a>&#x110000;</a>", 3, "character reference out of range"},
        {"<a>&#12a;</a>", 3, "malformed character reference"},
        {"<a>&#;</a>", 3, "unknown entity reference"},
        {"<a></b>", 3, "</b> closes <a>"},
        {"<a>text<b /></a>", 0, "text beside child elements in <a>"},
        {"<a /><b />", 5, "content after the root element"},
        {"<a><!-- c --></a>", 3,
         "comments, CDATA, doctypes and processing instructions are not read"},
        {"<!DOCTYPE a><a />", 0,
         "comments, CDATA, doctypes and processing instructions are not read"},
        {"<?xml version=\"1.0\"", 0, "unterminated XML declaration"},
        {"<1a />", 1, "expected a name"},
        {"<a>\x01</a>", 3, "not a character of UTF-8 XML text"},
        {"<a>\xC3</a>", 3, "not a character of UTF-8 XML text"},
        {"<a>\xC0\xAF</a>", 3, "not a character of UTF-8 XML text"},     // overlong
        {"<a>\xED\xA0\x80</a>", 3, "not a character of UTF-8 XML text"}, // surrogate
        {"<a>\xEF\xBF\xBE</a>", 3, "not a character of UTF-8 XML text"}, // U+FFFE
        {"<a>\xF5\x80\x80\x80</a>", 3, "not a character of UTF-8 XML text"},
        {deep, 192, "elements nested too deep"},
    };
    for (const Case& c : cases) {
        qm::XmlReadResult r = qm::read_xml(c.text);
        auto* e = std::get_if<XmlReadError>(&r);
        // The next lines dereference e, so a text that is wrongly accepted ends the test here. A
        // wrong message or offset only marks its case as failed, and the loop goes on.
        ASSERT_NE(e, nullptr) << c.text;
        EXPECT_EQ(e->message, c.message) << c.text;
        EXPECT_EQ(e->offset, c.offset) << c.text;
    }
}

TEST(XmlReader, KeepsControlBytesOnlyWhenAsked) {
    // One control byte sits in an attribute value and another in element text, so both places are
    // checked under the default mode and under Kept.
    const std::string doc = "<a t=\"\x02\">\x15</a>";
    EXPECT_TRUE(std::holds_alternative<XmlReadError>(qm::read_xml(doc)));
    XmlElement a = std::get<XmlElement>(qm::read_xml(doc, qm::ControlCharacters::Kept));
    EXPECT_EQ(*qm::find_attribute(a, "t"), "\x02");
    EXPECT_EQ(a.text, "\x15");
    // Character references stay held to what XML allows.
    EXPECT_TRUE(std::holds_alternative<XmlReadError>(
        qm::read_xml("<a>&#2;</a>", qm::ControlCharacters::Kept)));
}

TEST(XmlReader, NoReadPastTheEndOfAnyPrefix) {
    // Every cut of a valid document either reads or fails cleanly; the sanitizer build
    // catches a read beyond the text.
    const std::string doc = "<?xml version=\"1.0\"?><r a='1' b=\"&amp;&#x41;\"><c>t&lt;</c></r>";
    // The bound is inclusive: n = 0 gives the empty text and n = doc.size() the whole document.
    // Only the whole one may yield an element, because the last byte is the '>' that closes the
    // root.
    for (size_t n = 0; n <= doc.size(); ++n) {
        std::string cut(doc.substr(0, n)); // its own allocation, so any overrun is seen
        qm::XmlReadResult r = qm::read_xml(cut);
        EXPECT_EQ(std::holds_alternative<XmlElement>(r), n == doc.size()) << cut;
    }
}
