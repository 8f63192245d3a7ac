/*
 * Turns the groups of four symbol tables into records of the drawing. begin() appends an empty
 * record and selects its kind, group() then fills the last record of that kind, and finish()
 * closes it. A linetype gets its pattern only in finish(), so that call must also follow the last
 * entry.
 */
#include "dxf/table_reader.h"

namespace qm::dxf {

void TableReader::finish() {
    if (entry == Entry::Linetype) {
        drawing.linetypes.back().pattern = stored(drawing.arena, pattern);
        pattern.clear();
    }
    // A second finish(), as when begin() follows ENDTAB, then cannot overwrite the stored pattern
    // with the emptied one.
    entry = Entry::None;
}

void TableReader::begin(std::string_view table, std::string_view type) {
    finish();
    in_app_group = false;
    in_acad_data = false;
    family_read = false;
    if (table == "LAYER" && type == "LAYER") {
        drawing.layers.emplace_back();
        entry = Entry::Layer;
    } else if (table == "LTYPE" && type == "LTYPE") {
        drawing.linetypes.emplace_back();
        entry = Entry::Linetype;
    } else if (table == "STYLE" && type == "STYLE") {
        drawing.styles.emplace_back();
        entry = Entry::Style;
    } else if (table == "BLOCK_RECORD" && type == "BLOCK_RECORD") {
        drawing.block_records.emplace_back();
        entry = Entry::BlockRecord;
    }
}

// A TrueType style names its family and flags in the extended data of the application ACAD,
// after the table's own groups.
void TableReader::style_group(const Tag& tag) {
    DxfStyle& style = drawing.styles.back();
    if (tag.code == 1001) {
        // Another application's 1001 ends the ACAD data, so its 1000 and 1071 groups are ignored.
        in_acad_data = tag.text == "ACAD";
    } else if (tag.code < 1000) {
        apply_field(STYLE_TABLE, style, tag, store);
    } else if (in_acad_data && tag.code == 1000 && !family_read) {
        // The first 1000 string wins; later ones are skipped.
        style.family = store.text(tag.text);
        family_read = true;
    } else if (in_acad_data && tag.code == 1071) {
        style.font_flags = static_cast<std::int32_t>(tag.integer);
    }
}

void TableReader::group(const Tag& tag) {
    if (entry == Entry::None) return;
    if (tag.code == 102) {
        follow_app_group(tag, in_app_group);
        return;
    }
    if (in_app_group) return;
    if (entry == Entry::Style) {
        style_group(tag);
    } else if (entry == Entry::Layer) {
        apply_field(LAYER_TABLE, drawing.layers.back(), tag, store);
    } else if (entry == Entry::BlockRecord) {
        apply_field(BLOCK_RECORD_TABLE, drawing.block_records.back(), tag, store);
    } else if (tag.code == 49) {
        // Code 49 repeats, once per element: 0.5 then -0.25 gives {0.5, -0.25}.
        pattern.push_back(tag.real);
    } else {
        apply_field(LTYPE_TABLE, drawing.linetypes.back(), tag, store);
    }
}

} // namespace qm::dxf
