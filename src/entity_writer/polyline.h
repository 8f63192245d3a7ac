#pragma once

#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// An open polygon through the folded VERTEX points; the POLYLINE's own location is no vertex.
XmlNode write_polyline(const dxf::DxfEntity& entity);

} // namespace qm
