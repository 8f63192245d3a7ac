// Tags and read entities as lines of text, for the tests of the tag sources and the forms.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/error.h"
#include "dxf/reader.h"
#include "dxf/tag.h"

namespace qm::test {

// A number in its shortest round-trip form.
std::string number_text(double v);
// A tag as "code/value", binary values in hexadecimal.
std::string tag_text(const dxf::Tag& tag);

// Every tag of a source as "code/value", or the failure as its last line.
template <class Source> std::vector<std::string> tags_of(Source& source, bool offsets = false) {
    std::vector<std::string> out;
    dxf::Tag tag;
    while (source.next(tag))
        out.push_back((offsets ? std::to_string(tag.position.value) + ": " : "") + tag_text(tag));
    if (source.error) out.push_back(describe(*source.error));
    return out;
}

std::string point_list(std::span<const dxf::Point2> points);
// One line per entity with every field of its record.
std::vector<std::string> entity_lines(const dxf::DxfDrawing& drawing);
// The entity lines of the drawing the bytes hold, or "failed: " and the failure.
std::vector<std::string> load_entities(const std::string& bytes);
// The description of the failure to load the bytes, or "loaded".
std::string load_failure(const std::string& bytes);
// The bytes written as hexadecimal digits; anything else between them is passed over.
std::string from_hex(std::string_view hex);

} // namespace qm::test
