#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// A LINE as a "line" primitive with plain ends.
XmlNode write_line(const dxf::DxfEntity& entity);

} // namespace qm
