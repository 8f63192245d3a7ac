#pragma once
// The element backend: the definition's fixed header, and each primitive written as one line
// of its description as it comes.

#include <string>
#include <string_view>

#include "entity_writer/primitive.h"
#include "primitive_box.h"
#include "primitive_sink.h"
#include "xml_tree.h"

namespace qm {

struct Definition {
    XmlNode root;        // "definition" with its attributes and first three children
    XmlNode description; // the empty primitive container, not yet attached
};

// Builds the fixed header of an element whose name is this text.
Definition start_definition(std::string_view name_text);

// Writes each primitive it is given into the document's description.
class ElementSink final : public PrimitiveSink {
  public:
    // `content`: the box of what is drawn, measured before; a terminal without a side of its
    // own faces the side of it nearest to the terminal.
    ElementSink(DocumentStream& document, const Box& content)
        : document_(document), content_(content) {}
    void draw(const Primitive& primitive, const PrimitiveList& list) override;

  private:
    DocumentStream& document_;
    Box content_;
    std::string scratch_; // room for one primitive's attribute text, reused
    // The style of the primitive before and its text.
    Style style_;
    std::string style_text_;
    bool style_known_ = false;
};

// The element name of a primitive and its attribute text as the element file holds it.
std::string_view element_name(PrimitiveKind kind);
// The attribute text is rendered into `buffer`, which keeps its size for the next one.
std::string_view render_attributes(std::string& buffer, const Primitive& primitive,
                                   const PrimitiveList& list);

// The words of the style attribute, "line-style:S;line-weight:W;filling:F;color:C".
std::string_view line_style_word(LineStyle style);
std::string_view line_weight_word(LineWeight weight);
std::string_view filling_word(Filling filling, ColorName color);
std::string style_text(const Style& style);

} // namespace qm
