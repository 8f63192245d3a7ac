#pragma once

#include "conversion_stats.h"
#include "dxf/entity.h"
#include "xml_tree.h"

namespace qm {

// Routes one entity to the writer of its type, appends the writer's node to `description` and
// counts it; any other type is only counted as unsupported.
void dispatch_entity(const dxf::DxfEntity& entity, XmlNode& description, ConversionStats& stats);

} // namespace qm
