#pragma once
// The one walk over a drawing: each entity goes to the writer of its kind, its primitives into
// the sink, and it is counted. The default run walks the top level with the default run's
// kinds under the plain root transform. The full conversion walks every kind CAD would show,
// block references expanded under their transforms, properties inherited through them,
// hidden layers and paper space left out.

#include <vector>

#include "conversion_stats.h"
#include "diagnostic.h"
#include "dxf/entity.h"
#include "entity_writer/draw_context.h"
#include "entity_writer/primitive.h"
#include "full_plan.h"
#include "primitive_sink.h"

namespace qm {

struct WalkSettings {
    // The full conversion's plan; none for the default run.
    const FullPlan* plan = nullptr;
    DrawOptions options;
};

// Draws the drawing into the sink and counts it. What is left out, and an element left empty,
// is added to `warnings` when it is given (a pass that only measures keeps none). `list` is the
// writers' scratch, kept from entity to entity.
// False when it stopped at an entity whose points would take the run past
// DrawOptions::max_points; the sink then holds only what came before it.
bool walk_drawing(const dxf::DxfDrawing& drawing, const WalkSettings& settings, PrimitiveList& list,
                  PrimitiveSink& sink, ConversionStats& stats, std::vector<Diagnostic>* warnings);

} // namespace qm
