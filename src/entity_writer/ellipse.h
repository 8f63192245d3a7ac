#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// An ELLIPSE as the "ellipse" primitive of its bounding box, the major axis taken as
// horizontal.
XmlNode write_ellipse(const dxf::DxfEntity& entity);

} // namespace qm
