#pragma once

#include <string_view>
#include <vector>

#include "dxf/assembly.h"
#include "dxf/entity.h"
#include "dxf/tag.h"

namespace qm::dxf {

// Reads the entries of the LAYER, LTYPE, STYLE and BLOCK_RECORD tables; entries of other
// tables are passed over.
struct TableReader {
    DxfDrawing& drawing;
    TextStore& store;
    enum class Entry : std::uint8_t {
        None,
        Layer,
        Linetype,
        Style,
        BlockRecord
    } entry = Entry::None;
    bool in_app_group = false;
    // Inside a style's ACAD extended data, and whether its family was read.
    bool in_acad_data = false;
    bool family_read = false;
    std::vector<double> pattern = {};

    void begin(std::string_view table, std::string_view type); // at each 0/<entry type>
    void group(const Tag& tag);
    void style_group(const Tag& tag);
    void finish(); // at 0/ENDTAB and before each entry
};

} // namespace qm::dxf
