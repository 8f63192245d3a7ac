#pragma once
// An MTEXT laid out as CAD lays it out, in the text's own coordinates (X along its direction,
// Y up, the insertion point at the origin, drawing units): its inline codes read into runs of
// one look, the runs broken into lines at the column width by the advances of the face each
// run names, the lines stacked at the line pitch and flowed into columns, and the whole placed
// by its attachment point. Pure: the writer maps the fragments into the element.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entity_writer/text_face.h"

namespace qm {

// The groups of an MTEXT that shape its layout.
struct MtextParams {
    std::string_view text;           // the chunks joined, with their codes
    double height = 1;               // 40: the capital height the codes start from
    double width = 0;                // 41: the wrapping width; 0 or less does not wrap
    int attachment = 1;              // 71: 1 top left ... 9 bottom right
    int spacing_style = 1;           // 73: 1 at least, 2 exactly
    double spacing_factor = 1;       // 44
    TextFace face = {};              // the face of the text style
    double width_factor = 1;         // the text style's
    int column_type = 0;             // 0 none, 1 static, 2 dynamic
    int column_count = 0;            //
    double column_width = 0;         // 0: the wrapping width
    double column_gutter = 0;        //
    double defined_height = 0;       // 46: the height of every column (static, auto height)
    bool column_auto_height = false; // dynamic: every column of the defined height
    std::span<const double> column_heights = {}; // dynamic, manual: each column's own height
    bool column_reversed = false;                // columns from right to left
};

// A colour an inline code sets: none (the entity's), an ACI, or 0xRRGGBB.
struct MtextColor {
    enum class Kind : std::uint8_t { Entity, Aci, True } kind = Kind::Entity;
    std::int32_t value = 0;
    friend bool operator==(const MtextColor&, const MtextColor&) = default;
};

// One stretch of text drawn in one look: its baseline starts at (x, y); capitals `height` tall
// in the face, `width` its advance there (the size may be scaled for a width factor).
struct MtextFragment {
    std::string text;
    double x = 0, y = 0;
    double width = 0;
    double height = 0;
    TextFace face;
    MtextColor color;
    int line = 0; // counted over all columns
    int column = 0;
};

// A thin line the text draws: underline, overline, strike-through, a stacked fraction's bar
// or diagonal.
struct MtextRule {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    MtextColor color;
};

struct MtextLayout {
    std::vector<MtextFragment> fragments;
    std::vector<MtextRule> rules;
    int line_count = 0;   // lines with or without text, over all columns
    int column_count = 0; // columns that hold a line
    bool oblique = false; // a \Q slant the element cannot draw was met
};

MtextLayout layout_mtext(const MtextParams& params);

// The MTEXT's \P breaks and wrapped lines as plain text, one line per entry (for checks).
std::vector<std::string> mtext_line_texts(const MtextLayout& layout);

} // namespace qm
