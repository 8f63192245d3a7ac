#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// An ARC as an "arc" primitive: bounding square, start and a sweep that is never negative.
XmlNode write_arc(const dxf::DxfEntity& entity);

} // namespace qm
