#pragma once

namespace qm::dxf {

// How lenient the reader is, beyond what every load accepts.
struct LoadOptions {
    // Reads what a tolerant CAD reader recovers instead of failing the load, each repair named
    // once in the drawing's warnings: pairs between two sections that belong to none (an older
    // writer puts header variables after the HEADER's ENDSEC, some then a second ENDSEC),
    // table entries outside their TABLE, a missing ENDTAB or ENDSEC, a file that ends inside a
    // section. A 0 pair between sections other than SECTION, ENDSEC or EOF still fails it.
    bool tolerant = false;
};

} // namespace qm::dxf
