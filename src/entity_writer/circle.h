#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// A CIRCLE as the "ellipse" primitive of its bounding square.
XmlNode write_circle(const dxf::DxfEntity& entity);

} // namespace qm
