/*
 * Checks the XML tree and the stream that writes it out. A node is built from attributes plus
 * either text or children, and its values are escaped as they are stored, so the accessors and the
 * writer see the same text. The stream takes a root and a container element, writes the header,
 * lets primitives be added one by one and then closes both. The layout tests compare whole
 * documents byte for byte and repeat them with tiny buffers, since the buffer size must not show
 * in the output.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#include "output_stream.h"
#include "rendered.h"
#include "test_support.h"
#include "xml_tree.h"

using qm::XmlContent;
using qm::XmlNode;
using qm::test::written;

namespace {

// The spaces around the equals signs are part of the expected bytes.
const std::string DECLARATION = "<?xml version = \"1.0\" encoding = \"UTF-8\"?>\n";

} // namespace

TEST(SetAttribute, IntegerIsPlainDecimal) {
    // The lowest value is here because its magnitude does not fit the type: negating it before
    // writing the digits would overflow.
    const std::pair<std::int32_t, std::string_view> cases[] = {
        {0, "0"},
        {10, "10"},
        {-7, "-7"},
        {2147483647, "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& [value, text] : cases) {
        XmlNode node = XmlNode::create("n");
        node.set_attribute("i", value);
        EXPECT_EQ(node.attribute("i"), text) << value;
    }
}

TEST(EscapeMarkup, ReplacesExactlyFiveCharacters) {
    // Starts from text that is already there, so the cases also show that escaping appends and
    // leaves what came before alone.
    auto escaped = [](std::string_view text) {
        std::string out = "kept ";
        qm::append_escaped(out, text);
        return out;
    };
    EXPECT_EQ(escaped("a<b&\"'>"), "kept a&lt;b&amp;&quot;&apos;&gt;");
    // Escaping is not idempotent: an ampersand is replaced even where it begins an entity, so a
    // text must go through it exactly once.
    EXPECT_EQ(escaped("&amp;"), "kept &amp;amp;");
    // Control characters XML forbids would make the file unreadable: they become U+FFFD.
    EXPECT_EQ(escaped("tab\tlf\ncr\r\x01\x1f\x7f"), "kept tab\tlf\ncr\r\uFFFD\uFFFD\x7f");
    EXPECT_EQ(escaped("Grüße €"), "kept Grüße €");
    // U+FFFE and U+FFFF are well-formed UTF-8 but no XML character either; their neighbours
    // from the same lead byte are kept.
    const std::pair<std::string_view, std::string_view> noncharacters[] = {
        {"\xEF\xBF\xBF", "\uFFFD"},
        {"a\xEF\xBF\xBE"
         "b",
         "a\uFFFD"
         "b"},
        {"\xEF\xBF\xBD", "\uFFFD"},
        {"\xEF\xBC\xA1", "\uFF21"},
        {"\xEF\xB7\x90", "\uFDD0"},
        {"\xEF\xBF", "\xEF\xBF"},
        {"\xEF", "\xEF"},
        {"\xEF\xBF\xBF\xEF\xBF\xBE<", "\uFFFD\uFFFD&lt;"},
        {"\xF0\x9F\xBF\xBF", "\U0001FFFF"},
    };
    for (auto [text, expected] : noncharacters)
        EXPECT_EQ(escaped(text), "kept " + std::string(expected)) << text;
    EXPECT_EQ(escaped(""), "kept ");
    XmlNode node = XmlNode::create("n");
    node.set_attribute("t", "a<b&\"'>");
    // The accessors return the stored, escaped form, not the text that was set.
    EXPECT_EQ(node.attribute("t"), "a&lt;b&amp;&quot;&apos;&gt;");
    node.set_text("x & y");
    EXPECT_EQ(node.text(), "x &amp; y");
}

TEST(XmlAttributes, FirstInsertionOrderAndReplaceInPlace) {
    XmlNode node = XmlNode::create("line");
    node.set_attribute("x1", 1.0);
    node.set_attribute("y1", 2.0);
    node.set_attribute("x1", 30.5);
    // The second x1 takes over the place of the first, so the order is that of first setting. A
    // whole number is written without a decimal point.
    EXPECT_EQ(node.attribute_text(), " x1=\"30.5\" y1=\"2\"");
    EXPECT_EQ(node.attribute_count(), 2u);
    EXPECT_EQ(node.attribute("x1"), "30.5");
    // A missing attribute gives no value at all, which is different from one set to an empty
    // string.
    EXPECT_EQ(node.attribute("z"), std::nullopt);
    // A value of another kind replaces the old one just the same.
    node.set_attribute("y1", "text");
    EXPECT_EQ(node.attribute_text(), " x1=\"30.5\" y1=\"text\"");
}

TEST(XmlAttributes, ManyAttributesKeepOrderAndReplaceInPlace) {
    XmlNode node = XmlNode::create("polygon");
    std::string expected_names;
    for (int i = 0; i < 40; ++i) node.set_attribute("x" + std::to_string(i), std::int32_t{i});
    // Replace early, middle and late ones with longer and shorter values.
    node.set_attribute("x0", "a much longer value than before");
    node.set_attribute("x13", "");
    node.set_attribute("x39", 0.25);
    node.set_attribute("x20", std::int32_t{-1});
    node.set_attribute("extra", "e");
    // Four replacements add nothing: the 40 names and the new one make 41.
    ASSERT_EQ(node.attribute_count(), 41u);
    std::string text;
    for (int i = 0; i < 40; ++i) {
        std::string value = std::to_string(i);
        if (i == 0) value = "a much longer value than before";
        if (i == 13) value = "";
        if (i == 39) value = "0.25";
        if (i == 20) value = "-1";
        text += " x" + std::to_string(i) + "=\"" + value + "\"";
        // Look-up by name and by index must agree for each attribute, including those behind a
        // value whose length changed.
        EXPECT_EQ(node.attribute("x" + std::to_string(i)), value);
        EXPECT_EQ(node.attribute_name(static_cast<size_t>(i)), "x" + std::to_string(i));
        EXPECT_EQ(node.attribute_value(static_cast<size_t>(i)), value);
    }
    text += " extra=\"e\"";
    EXPECT_EQ(node.attribute_text(), text);
    EXPECT_EQ(node.attribute("missing"), std::nullopt);
}

// Attribute storage: first-insertion order, replacement in place, and children that keep their
// attribute text.
TEST(XmlAttributes, OrderReplacementAndFinishedChildren) {
    qm::XmlNode polygon = qm::XmlNode::create("polygon");
    std::string expected;
    for (int k = 1; k <= 30; ++k) {
        std::string name = "x" + std::to_string(k);
        polygon.set_attribute(name, k * 0.5);
        expected += " " + name + "=\"" + qm::format_number(k * 0.5) + "\"";
    }
    ASSERT_EQ(polygon.attribute_text(), expected);
    // Replacing keeps the place; "x1" must not be taken for "x10".
    polygon.set_attribute("x1", "a<b&\"c'>");
    // The old value was 12.5 (25 x 0.5); the new one is of another type and shorter.
    polygon.set_attribute("x25", std::int32_t{-7});
    polygon.set_attribute("style", "plain");
    polygon.set_attribute("x3", "z");
    EXPECT_EQ(polygon.attribute_count(), 31u);
    EXPECT_EQ(polygon.attribute("x1"), "a&lt;b&amp;&quot;c&apos;&gt;");
    EXPECT_EQ(polygon.attribute("x10"), "5");
    EXPECT_EQ(polygon.attribute("x25"), "-7");
    // Neither a prefix of existing names nor a name longer than them may match.
    EXPECT_FALSE(polygon.attribute("x").has_value());
    EXPECT_FALSE(polygon.attribute("x100").has_value());
    // Copied into a string of its own, because the node is moved into its parent next and must not
    // be read after that.
    std::string before = std::string(polygon.attribute_text());

    qm::XmlNode description = qm::XmlNode::create("description");
    description.append_child(std::move(polygon));
    const qm::XmlNode& child = description.children()[0];
    EXPECT_EQ(child.attribute_text(), before);
    EXPECT_EQ(child.attribute_count(), 31u);
    EXPECT_EQ(child.attribute_name(0), "x1");
    EXPECT_EQ(child.attribute_value(0), "a&lt;b&amp;&quot;c&apos;&gt;");
    EXPECT_EQ(child.attribute_name(30), "style");
    EXPECT_EQ(child.attribute_value(30), "plain");
    EXPECT_EQ(child.attribute("x3"), "z");
    EXPECT_EQ(child.attribute("x30"), "15");
    EXPECT_FALSE(child.attribute("y1").has_value());

    // A finished node that is changed again still replaces in place.
    qm::XmlNode copy = child;
    copy.set_attribute("x2", 9.0);
    copy.set_attribute("extra", "1");
    EXPECT_EQ(copy.attribute_count(), 32u);
    EXPECT_EQ(copy.attribute_name(1), "x2");
    EXPECT_EQ(copy.attribute("x2"), "9");
    EXPECT_EQ(copy.attribute_name(31), "extra");
}

TEST(XmlContentState, MovesForwardOnly) {
    XmlNode empty = XmlNode::create("a");
    EXPECT_EQ(empty.content(), XmlContent::Empty);

    XmlNode parent = XmlNode::create("p");
    parent.append_child(XmlNode::create("c1"));
    EXPECT_EQ(parent.content(), XmlContent::Children);
    parent.append_child(XmlNode::create("c2"));
    ASSERT_EQ(parent.children().size(), 2u);
    EXPECT_EQ(parent.children()[0].name(), "c1");
    EXPECT_EQ(parent.children()[1].name(), "c2");

    XmlNode text = XmlNode::create("t");
    // Setting an empty text still counts as content. The writer shows the difference: such a node
    // becomes <e></e>, an untouched one <d />.
    text.set_text("");
    EXPECT_EQ(text.content(), XmlContent::Text);
    // Attributes can be set in every state.
    text.set_attribute("k", "v");
    parent.set_attribute("k", "v");
    EXPECT_EQ(text.attribute("k"), "v");
    EXPECT_EQ(parent.attribute("k"), "v");
}

// A node that holds text takes no child, and one that holds anything takes no text; the
// refused call leaves the node as it was.
TEST(XmlContentState, RefusesTheSecondKindOfContent) {
    struct Case {
        const char* label;
        // Plain function pointers are enough, because the lambdas below capture nothing. Each
        // returns whether the node accepted the content.
        bool (*first)(XmlNode&);
        bool (*second)(XmlNode&);
    };
    auto text_x = [](XmlNode& n) { return n.set_text("x"); };
    auto text_empty = [](XmlNode& n) { return n.set_text(""); };
    auto text_y = [](XmlNode& n) { return n.set_text("y"); };
    auto child = [](XmlNode& n) { return n.append_child(XmlNode::create("c")); };
    const Case cases[] = {
        {"child after text", text_x, child},
        {"child after empty text", text_empty, child},
        {"text after a child", child, text_y},
        {"text after text", text_x, text_y},
    };
    for (const Case& c : cases) {
        XmlNode node = XmlNode::create("n");
        ASSERT_TRUE(c.first(node)) << c.label;
        const XmlContent content = node.content();
        // Copied before the second call, so that the comparison is with the earlier state and not
        // with whatever the node holds by then.
        const std::string text(node.text());
        const size_t children = node.children().size();
        EXPECT_FALSE(c.second(node)) << c.label;
        EXPECT_EQ(node.content(), content) << c.label;
        EXPECT_EQ(node.text(), text) << c.label;
        EXPECT_EQ(node.children().size(), children) << c.label;
    }
}

TEST(DocumentStream, Layout) {
    XmlNode root = XmlNode::create("root");
    XmlNode a = XmlNode::create("a");
    XmlNode b = XmlNode::create("b");
    XmlNode line = XmlNode::create("line");
    line.set_attribute("x1", 0.0);
    line.set_attribute("y1", -2.5);
    line.set_attribute("antialias", "false");
    XmlNode deep = XmlNode::create("c");
    deep.append_child(XmlNode::create("d"));
    b.append_child(std::move(line));
    b.append_child(std::move(deep));
    a.append_child(std::move(b));
    root.append_child(std::move(a));
    XmlNode empty_text = XmlNode::create("e");
    empty_text.set_text("");
    root.append_child(std::move(empty_text));
    XmlNode two_lines = XmlNode::create("f");
    two_lines.set_attribute("k", "v");
    two_lines.set_text("one\ntwo");
    root.append_child(std::move(two_lines));

    // Children are indented by one tab per level, while text stays on the line of its tags and
    // keeps its own line feed without indentation. The empty description after the last child is
    // not part of the root built here; it comes from the container that is written with it.
    std::string expected = DECLARATION + "<root>\n"
                                         "\t<a>\n"
                                         "\t\t<b>\n"
                                         "\t\t\t<line x1=\"0\" y1=\"-2.5\" antialias=\"false\" />\n"
                                         "\t\t\t<c>\n"
                                         "\t\t\t\t<d />\n"
                                         "\t\t\t</c>\n"
                                         "\t\t</b>\n"
                                         "\t</a>\n"
                                         "\t<e></e>\n"
                                         "\t<f k=\"v\">one\ntwo</f>\n"
                                         "\t<description />\n"
                                         "</root>\n";
    EXPECT_EQ(written(root), expected);
    // A buffer smaller than one piece changes nothing in the bytes.
    EXPECT_EQ(written(root, 4), expected);
}

TEST(DocumentStream, BareRootAndLastByte) {
    std::string text = written(XmlNode::create("definition"));
    EXPECT_EQ(text, DECLARATION + "<definition>\n\t<description />\n</definition>\n");
    EXPECT_EQ(DECLARATION.size(), 43u); // 42 characters and the line feed
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(DocumentStream, FailingWriteReturnsItsError) {
    // Every write to this device fails with ENOSPC, so the error path runs without filling a disk.
    int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    XmlNode root = XmlNode::create("root");
    for (int i = 0; i < 100; ++i) root.append_child(XmlNode::create("child"));
    // With 8 bytes the failure comes while the header is being written. The 100 children take 11
    // bytes each, about 1100 in all, and fit in the large buffer, so there it shows only when the
    // buffer is emptied.
    for (size_t capacity : {size_t{8}, size_t{1} << 16}) {
        qm::OutputStream out = qm::make_output_stream(fd, capacity);
        EXPECT_EQ(qm::test::write_empty_document(root, out), ENOSPC);
        // Later writes are refused: the stream keeps the first failure.
        EXPECT_FALSE(qm::stream_write(out, "more"));
        // The refused write must not replace or clear the first error.
        EXPECT_EQ(out.error, ENOSPC);
    }
    ::close(fd);
}

TEST(DocumentStream, GivesTheBytesOfTheWholeTree) {
    auto root_of = [] {
        XmlNode root = XmlNode::create("definition");
        root.set_attribute("height", std::int32_t{10});
        XmlNode names = XmlNode::create("names");
        XmlNode name = XmlNode::create("name");
        name.set_text("a<b");
        names.append_child(std::move(name));
        root.append_child(std::move(names));
        return root;
    };
    using Child = std::pair<std::string, std::string>; // name and attribute text
    // The attribute text is passed on as it is, with its leading space, and has to be escaped
    // already. The first case has no children, which decides how the container is written.
    const std::vector<Child> cases[] = {
        {},
        {{"line", " x1=\"0\" y1=\"-0\""}},
        {{"line", " x1=\"0\""}, {"polygon", ""}, {"text", " text=\"t\" font=\"\""}},
    };
    for (const auto& children : cases) {
        SCOPED_TRACE(children.size());
        // The header as a document without primitives has it, then the container's lines.
        std::string expected = written(root_of());
        // Cuts the reference document off just before its empty container; the lines expected for
        // this case are added from there.
        expected.resize(expected.find("\t<description />"));
        if (children.empty()) expected += "\t<description />\n";
        if (!children.empty()) {
            expected += "\t<description>\n";
            for (const auto& [name, attrs] : children) expected += "\t\t<" + name + attrs + " />\n";
            expected += "\t</description>\n";
        }
        expected += "</definition>\n";

        XmlNode root = root_of();
        XmlNode description = XmlNode::create("description");
        // The same nodes serve both runs, so writing a document must leave them unchanged.
        for (size_t capacity : {size_t{3}, size_t{1} << 16}) {
            std::string text = qm::test::streamed(
                [&](qm::OutputStream& out) {
                    qm::DocumentStream document = qm::begin_document(root, description, out);
                    for (const auto& [name, attrs] : children)
                        qm::stream_empty_child(document, name, attrs);
                    // No value means that no write failed. The document must be ended before the
                    // text is compared, because the closing tags come from this call.
                    EXPECT_EQ(qm::end_document(document), std::nullopt);
                },
                capacity);
            EXPECT_EQ(text, expected);
        }
    }
}
