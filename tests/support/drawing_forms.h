#pragma once
// Drawings written in more than one form: the reader's tests compare what each form loads, the
// runs of the program the element files they give.

#include <string>
#include <utility>
#include <vector>

#include "dxf_encoder.h"

namespace qm::test {

// One drawing that uses every value type, as text, UTF-16 and binary DXF: a name of the form
// and its bytes.
std::vector<std::pair<std::string, std::string>> every_form();

// A DXB drawing of every record type, and the same drawing as a DXF writer would give it.
extern const std::vector<DxbItem> DXB_DRAWING;
extern const Pairs DXB_TWIN;

} // namespace qm::test
