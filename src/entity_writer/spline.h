#pragma once

#include <variant>

#include "dxf/entity.h"
#include "entity_writer/spline_curve.h"
#include "xml_tree.h"

namespace qm {

// The open polygon sampled from the curve, or the breach that keeps the entity from becoming
// a curve; a breaching entity is never evaluated.
std::variant<XmlNode, CurveBreach> write_spline(const dxf::DxfEntity& entity);

} // namespace qm
