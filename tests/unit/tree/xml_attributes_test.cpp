// Attribute storage: first-insertion order, replacement in place, and children that keep their
// attribute text.
#include <gtest/gtest.h>

#include <string>

#include "xml_tree.h"

namespace {

// Names such as x1 and x10 share a prefix, so lookup and replacement must compare the whole name,
// and "x100" or a bare "x" must find nothing.
TEST(XmlAttributes, OrderReplacementAndFinishedChildren) {
    qm::XmlNode polygon = qm::XmlNode::create("polygon");
    std::string expected;
    for (int k = 1; k <= 30; ++k) {
        std::string name = "x" + std::to_string(k);
        polygon.set_attribute(name, k * 0.5);
        expected += " " + name + "=\"" + qm::format_number(k * 0.5) + "\"";
    }
    // Each attribute is rendered with a leading space, so the text starts with ` x1="0.5"` and
    // nothing needs trimming when it follows an element name.
    ASSERT_EQ(polygon.attribute_text(), expected);
    // Replacing keeps the place; "x1" must not be taken for "x10".
    polygon.set_attribute("x1", "a<b&\"c'>");
    polygon.set_attribute("x25", std::int32_t{-7});
    polygon.set_attribute("style", "plain");
    polygon.set_attribute("x3", "z");
    // Three of the four calls above hit existing names; only "style" is new, giving 30 + 1.
    EXPECT_EQ(polygon.attribute_count(), 31u);
    EXPECT_EQ(polygon.attribute("x1"), "a&lt;b&amp;&quot;c&apos;&gt;");
    EXPECT_EQ(polygon.attribute("x10"), "5");
    EXPECT_EQ(polygon.attribute("x25"), "-7");
    EXPECT_FALSE(polygon.attribute("x").has_value());
    EXPECT_FALSE(polygon.attribute("x100").has_value());
    // An owning copy is taken here because polygon is moved from just below.
    std::string before = std::string(polygon.attribute_text());

    qm::XmlNode description = qm::XmlNode::create("description");
    description.append_child(std::move(polygon));
    const qm::XmlNode& child = description.children()[0];
    EXPECT_EQ(child.attribute_text(), before);
    EXPECT_EQ(child.attribute_count(), 31u);
    // Positions count from zero in insertion order: x1 to x30 hold 0 to 29, which leaves 30 for
    // "style".
    EXPECT_EQ(child.attribute_name(0), "x1");
    EXPECT_EQ(child.attribute_value(0), "a&lt;b&amp;&quot;c&apos;&gt;");
    EXPECT_EQ(child.attribute_name(30), "style");
    EXPECT_EQ(child.attribute_value(30), "plain");
    EXPECT_EQ(child.attribute("x3"), "z");
    EXPECT_EQ(child.attribute("x30"), "15");
    EXPECT_FALSE(child.attribute("y1").has_value());

    // A finished node that is changed again still replaces in place.
    qm::XmlNode copy = child;
    // Replacing x2 leaves the count alone, while "extra" goes to the end as number 32, at index
    // 31.
    copy.set_attribute("x2", 9.0);
    copy.set_attribute("extra", "1");
    EXPECT_EQ(copy.attribute_count(), 32u);
    EXPECT_EQ(copy.attribute_name(1), "x2");
    EXPECT_EQ(copy.attribute("x2"), "9");
    EXPECT_EQ(copy.attribute_name(31), "extra");
}

} // namespace
