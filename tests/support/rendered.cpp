/*
 * Runs an entity writer and reads its first primitive back as name and value pairs. The writer
 * fills a primitive list, the range check looks at the whole list, and the attribute text of the
 * first primitive is rendered and then parsed.
 */
#include "rendered.h"

#include "elmt_writer.h"
#include "primitive_sink.h"

namespace qm::test {

std::optional<std::string_view> Rendered::attribute(std::string_view name) const {
    for (const auto& [n, v] : attributes)
        if (n == name) return v;
    return std::nullopt;
}

Attributes parse_attributes(std::string_view text) {
    Attributes list;
    // Values are stored escaped: a double quote only opens or closes one.
    for (size_t at = 0; at < text.size();) {
        size_t open = text.find("=\"", at);
        // When open is npos, open + 2 wraps round to 1 and this search is meaningless but
        // harmless, as the test below stops before either position is used.
        size_t close = text.find('"', open + 2);
        if (text[at] != ' ' || open == std::string_view::npos || close == std::string_view::npos)
            break;
        list.emplace_back(text.substr(at + 1, open - at - 1),
                          text.substr(open + 2, close - open - 2));
        // Moves to the space before the next attribute. In ` x="1" y="2"` the first pass has open
        // 2 and close 5, takes "x" and "1", and goes on at 6.
        at = close + 1;
    }
    return list;
}

Rendered render_entity(Writer writer, const dxf::DxfEntity& entity, const Transform& t) {
    PrimitiveList list;
    writer(entity, t, list);
    Rendered r;
    r.refusal = list.refusal;
    r.primitive_count = list.items.size();
    for (const Primitive& p : list.items)
        if (!in_range(p, list)) r.left_out = true;
    // The refusal, count and range flag are already set; front() below needs at least one
    // primitive.
    if (list.items.empty()) return r;
    std::string buffer;
    r.element = element_name(list.items.front().kind);
    r.text = render_attributes(buffer, list.items.front(), list);
    r.attributes = parse_attributes(r.text);
    return r;
}

} // namespace qm::test
