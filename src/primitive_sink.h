#pragma once
// Where the writers' primitives go: each entity's primitives are checked against the range
// the editor can draw, then handed whole to a backend (the element, the picture, the measure
// of the content), or not at all.

#include <cstdint>

#include "editor_frame.h"
#include "entity_writer/primitive.h"
#include "primitive_box.h"

namespace qm {

// The largest magnitude a number may have for its primitive to be drawn: up to it, the
// difference of any two values (a width from two corners, say) is still finite, which the
// editor needs to open the element at all.
inline constexpr double MAX_NUMBER_MAGNITUDE = 0x1p1022;

// True when every number the primitive writes is within MAX_NUMBER_MAGNITUDE (so none is NaN
// or infinite).
bool in_range(const Primitive& primitive, const PrimitiveList& list);

// A backend: takes the primitives one by one, in drawing order, as they are made.
class PrimitiveSink {
  public:
    virtual ~PrimitiveSink() = default;
    virtual void draw(const Primitive& primitive, const PrimitiveList& list) = 0;
};

struct SinkReport {
    std::uint32_t written = 0;
    std::uint32_t left_out = 0; // primitives out of range
};

// Hands one entity's primitives to the sink, or, when any of them is out of range, none: an
// entity is drawn whole or not at all.
SinkReport sink_primitives(PrimitiveSink& sink, const PrimitiveList& list);

// The measure backend: nothing is drawn, the box of every primitive joins `box`.
class MeasureSink final : public PrimitiveSink {
  public:
    void draw(const Primitive& primitive, const PrimitiveList& list) override;
    Box box;
    // When set, what the editor's frame counts joins it as well.
    FrameContent* frame = nullptr;
};

// Hands every primitive to two backends, the first first.
class SinkPair final : public PrimitiveSink {
  public:
    SinkPair(PrimitiveSink& first, PrimitiveSink& second) : first_(first), second_(second) {}
    void draw(const Primitive& primitive, const PrimitiveList& list) override;

  private:
    PrimitiveSink& first_;
    PrimitiveSink& second_;
};

} // namespace qm
