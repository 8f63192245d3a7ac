/*
 * Assembles the fixed opening of an element document in one pass: a root with its attributes, then
 * the uuid, names and informations children in that order. The description node is created beside
 * the root and handed back separately, still empty.
 */
#include "elmt_writer.h"

#include "uuid.h"

namespace qm {

Definition start_definition(std::string_view name_text) {
    Definition d{XmlNode::create("definition"), XmlNode::create("description")};
    XmlNode& root = d.root;
    root.set_attribute("height", std::int32_t{10});
    root.set_attribute("width", std::int32_t{10});
    root.set_attribute("hotspot_x", std::int32_t{0});
    root.set_attribute("hotspot_y", std::int32_t{0});
    root.set_attribute("version", "0.80");
    root.set_attribute("link_type", "simple");
    root.set_attribute("type", "element");

    // Each call asks new_uuid for an identifier, and the braces around it are added here.
    XmlNode uuid = XmlNode::create("uuid");
    // Built by appending: g++ 12 at -O2 reports a false -Wrestrict for "{" + std::string.
    std::string braced = "{";
    braced += new_uuid();
    braced += '}';
    uuid.set_attribute("uuid", braced);
    // The node is moved into the root, so its attributes must be set before this point.
    root.append_child(std::move(uuid));

    XmlNode names = XmlNode::create("names");
    XmlNode name = XmlNode::create("name");
    name.set_attribute("lang", "en");
    name.set_text(name_text);
    names.append_child(std::move(name));
    root.append_child(std::move(names));

    XmlNode info = XmlNode::create("informations");
    info.set_text("Created using quillmark!");
    root.append_child(std::move(info));
    return d;
}

} // namespace qm
