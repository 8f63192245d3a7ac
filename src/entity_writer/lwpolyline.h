#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// An open polygon through the vertices; only X, Y and the thickness count.
XmlNode write_lwpolyline(const dxf::DxfEntity& entity);

} // namespace qm
