#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// A SOLID as a closed four-point "polygon" outline, corners in the order of their groups.
XmlNode write_solid(const dxf::DxfEntity& entity);

} // namespace qm
