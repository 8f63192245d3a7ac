#pragma once

namespace qm::dxf {

// How lenient the reader is, beyond what every load accepts.
struct LoadOptions {
    // Pairs between two sections that belong to none (an older writer puts header variables
    // after the HEADER's ENDSEC) are passed over with one warning in the drawing instead of
    // failing the load. A 0 pair there other than SECTION or EOF still fails it.
    bool skip_pairs_between_sections = false;
};

} // namespace qm::dxf
