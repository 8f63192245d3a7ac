/*
 * Turns a drawing's entities into primitives and hands them to a sink, counting and warning on the
 * way. It goes depth first over an explicit stack of frames, one for the top level and one for
 * each block reference being expanded, so nested blocks do not deepen the call stack. Without a
 * plan only the top level is visited; with one, an entity is first tested for being hidden or a
 * reference, and the others go to the writer of their kind. Writers fill one shared list, which is
 * cleared before each use and then checked, sent and counted in one place.
 */
#include "walk.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "conversion_kinds.h"
#include "entity_writer/drawing_tables.h"
#include "entity_writer/geometry.h"
#include "entity_writer/terminal.h"
#include "entity_writer/text.h"

namespace qm {

using dxf::DxfEntity;
using dxf::EntityType;

namespace {

// One level of the walk: a list of entities, the position in it, and the array copy being drawn.
// The same entities are gone through again for each copy, with only the transform changed.
struct Frame {
    const std::vector<DxfEntity>* entities = nullptr;
    const std::vector<std::uint32_t>* targets = nullptr;
    size_t next = 0;
    // Index into `targets`, which has an entry only for entities whose type may draw a block, so
    // it moves separately from `next`.
    size_t next_use = 0;
    // The array copies of the reference that draws this block; one for the top level.
    InsertPlacement placement;
    std::uint32_t columns = 1, rows = 1;
    std::uint32_t column = 0, row = 0;
    // Kept so that each copy's transform is worked out afresh from it, not from the copy before.
    Transform outer;     // the space holding the reference
    DrawContext context; // where the block's entities go, for the current copy
};

// A count of zero or less still draws the reference once.
std::uint32_t copy_count(std::int16_t n) {
    return n < 1 ? 1u : static_cast<std::uint32_t>(n);
}

// The state of one run. `list` is scratch space shared by all writers, so its contents last only
// until the next clear.
struct Walk {
    const dxf::DxfDrawing& drawing;
    const FullPlan* plan; // none: the default run, which expands nothing
    PrimitiveList& list;
    PrimitiveSink& sink;
    ConversionStats& stats;
    std::vector<Diagnostic>* warnings;
    // Inside blocks, an entity that cannot be drawn is named once, not once per reference.
    std::unordered_set<const void*> warned;
    // Pattern hatches drawn as fills, each copy through a reference counted.
    std::uint64_t pattern_fills = 0;
    // Polygon points written so far, and whether an entity would take them past the limit.
    std::uint64_t points = 0;
    // The largest value means no limit, and then the points are not tallied at all.
    std::uint64_t max_points = UINT64_MAX;
    bool over_limit = false;

    void warn(const DxfEntity& entity, std::string_view reason, bool with_handle, bool top,
              const void* key) {
        if (warnings == nullptr) return;
        // A top-level entity is visited once and needs no lookup. Inside blocks the key is the
        // address of the entity or attribute in the drawing, which is the same for every copy and
        // reference.
        if (!top && !warned.insert(key).second) return;
        const ConversionKind* kind = kind_of(entity.type());
        Diagnostic& warning = warnings->emplace_back();
        warning.kind = DiagnosticKind::Skipped;
        warning.place.entity_type =
            kind != nullptr ? kind->dxf_name : dxf::type_name(entity.type());
        if (with_handle) warning.place.handle = entity.handle;
        warning.place.in_block = !top;
        warning.text = reason;
    }

    // Draws what the list holds; false when the writer refused it or a value is out of range.
    bool put(const DxfEntity& entity, bool top, const void* key) {
        // The limit comes first because it ends the whole walk, while a refusal or a value out of
        // range costs only this entity. No warning is made for it here.
        if (list.over_limit || (max_points != UINT64_MAX && !within_points())) {
            over_limit = true;
            return false;
        }
        // A refusal names what keeps the entity from being drawn; the handle finds it.
        if (list.refusal) {
            warn(entity, *list.refusal, true, top, key);
            return false;
        }
        SinkReport report = sink_primitives(sink, list);
        if (report.left_out > 0) {
            // The default run names no handle here.
            warn(entity, "a value is out of range", plan != nullptr, top, key);
            return false;
        }
        stats[Counter::Primitives] += report.written;
        if (list.pattern_filled) ++pattern_fills;
        return true;
    }

    // Adds the list's points to the running total as well as testing it, so it must be called once
    // per filled list. With a limit of 1000 and 990 points so far, a polygon of 12 gives 1002 and
    // fails.
    bool within_points() {
        for (const Primitive& p : list.items)
            if (p.kind == PrimitiveKind::Polygon) points += p.point_count;
        return points <= max_points;
    }

    // One entity that is not a reference, through the writer of its kind.
    void convert(const DxfEntity& entity, const DrawContext& context, bool top) {
        // The layer's test only where terminals are asked for: it is not inlined.
        if (!context.options.terminal_layer.empty() && is_terminal(entity, context)) {
            clear(list);
            draw_terminal(entity, context, list);
            // Terminals are counted inside blocks too, once per copy drawn, unlike the other
            // kinds, which count only at the top level.
            if (put(entity, top, &entity))
                ++stats[Counter::Terminals];
            else if (top)
                ++stats[Counter::Unsupported];
            return;
        }
        const ConversionKind* kind = kind_of(entity.type());
        if (plan == nullptr) {
            if (kind == nullptr || kind->write == nullptr) {
                // Only some types count as unsupported here; the others are passed over silently.
                if (dxf::counted_when_not_converted(entity.type())) ++stats[Counter::Unsupported];
                return;
            }
            clear(list);
            kind->write(entity, context.transform, list);
        } else if (entity.type() == EntityType::Attdef) {
            clear(list);
            draw_attribute_definition(entity, context, top, list);
        } else {
            if (kind == nullptr || kind->draw == nullptr) {
                if (top) ++stats[Counter::Unsupported];
                return;
            }
            clear(list);
            // The full conversion's writers take the whole context, with inherited properties and
            // tables, where the default run's take only the transform.
            kind->draw(entity, context, list);
        }
        if (put(entity, top, &entity)) {
            if (top) ++stats[kind->counter];
        } else if (top) {
            ++stats[Counter::Unsupported];
        }
    }

    // Draws the attributes attached to an INSERT. They are placed in the holder's space, not the
    // block's, and are drawn once however many array copies the reference has.
    void draw_attributes(const DxfEntity& insert, const DrawContext& holder,
                         const Inherited& reference, bool top) {
        const auto& f = std::get<dxf::InsertFields>(insert.fields);
        DrawContext context = holder;
        // The text takes its inherited properties from the reference itself, while the layer test
        // below still uses what the holder inherited.
        context.inherited = reference;
        for (const dxf::Attribute& attribute : f.attributes) {
            constexpr std::int16_t INVISIBLE = 1;
            if ((attribute.fields.flags & INVISIBLE) != 0) continue;
            if (invisible(drawing, attribute.common)) continue;
            std::uint32_t layer =
                effective_layer(plan->tables, attribute.common.layer, holder.inherited);
            if (layer_shown(plan->tables, layer) != LayerShown::Shown) continue;
            clear(list);
            draw_attribute_text(attribute, context, list);
            // A warning names the INSERT, but the key is the attribute, so two bad attributes of
            // one reference in a block are both reported. A failed attribute is not counted as
            // unsupported.
            if (put(insert, top, &attribute) && top) ++stats[Counter::Attributes];
        }
    }

    // Under the full conversion, an entity that is hidden (paper space included) or a block
    // reference: counted, and a reference expanded onto the stack. False for any other entity.
    bool hidden_or_expanded(std::vector<Frame>& stack, const DxfEntity& entity, bool top) {
        Frame& frame = stack.back();
        const EntityType type = entity.type();
        const bool reference = is_reference(type);
        // Read before any test can return, since a hidden entity has its entry in `targets` too.
        // Skipping it would give each later reference in this frame the wrong block.
        const std::uint32_t target =
            may_draw_block(type) ? (*frame.targets)[frame.next_use++] : NO_BLOCK;

        std::uint32_t layer =
            effective_layer(plan->tables, entity.common.layer, frame.context.inherited);
        LayerShown shown = layer_shown(plan->tables, layer);
        const bool in_paper = (top && in_paper_space(entity.common)) ||
                              (reference && target != NO_BLOCK && plan->paper_layout[target]);
        // A layer that is off hides an entity but not a reference, whose contents may lie on other
        // layers and are tested one by one. A frozen layer hides the reference with everything in
        // it.
        if (in_paper || invisible(drawing, entity.common) || shown == LayerShown::Frozen ||
            (shown == LayerShown::Off && !reference)) {
            if (top) ++stats[Counter::Hidden];
            return true;
        }
        if (!reference) {
            // A MULTILEADER with block content: its own lines, then its block.
            if (target == NO_BLOCK || plan->paper_layout[target]) return false;
            convert(entity, frame.context, top);
            // The properties are worked out from `frame` before the call pushes onto the stack;
            // after the push `frame` may dangle.
            push_reference(stack, entity, target, block_content_properties(entity, frame));
            return true;
        }
        // Counted even when there is no block to expand.
        if (top) ++stats[kind_of(type)->counter];
        Inherited inherited =
            resolve_properties(drawing, plan->tables, entity.common, frame.context.inherited);
        if (type == EntityType::Insert) draw_attributes(entity, frame.context, inherited, top);
        if (target != NO_BLOCK) push_reference(stack, entity, target, inherited);
        return true;
    }

    // What a MULTILEADER hands its block: its own properties, the colour as the block content's
    // colour says.
    Inherited block_content_properties(const DxfEntity& entity, const Frame& frame) const {
        dxf::CommonFields common = entity.common;
        // The top byte says how the colour is given and the lower three hold its value: 0xC3000005
        // is colour index 5, and 0xC2FF0000 is the true colour 0xFF0000. The cast to unsigned
        // keeps the shift below from dragging in sign bits.
        const auto raw = static_cast<std::uint32_t>(
            std::get<dxf::MultileaderFields>(entity.fields).block->color);
        const std::uint32_t value = raw & 0xFFFFFFu;
        constexpr std::int16_t BYLAYER = 256;
        switch (raw >> 24) {
        case 0xC0:
            common.color = BYLAYER;
            // The leader's own true colour must go as well, or it would stay beside the new index.
            common.true_color = -1;
            break;
        case 0xC2:
            common.true_color = static_cast<std::int32_t>(value);
            break;
        case 0xC3:
            // Index 0 or one above 255 leaves the leader's own colour in place.
            if (value >= 1 && value <= 255) {
                common.color = static_cast<std::int16_t>(value);
                common.true_color = -1;
            }
            break;
        default: // BYBLOCK and the rest: the leader's own
            break;
        }
        return resolve_properties(drawing, plan->tables, common, frame.context.inherited);
    }

    static Transform copy_transform(const Frame& frame) {
        return placed_by(frame.outer, insert_transform(frame.placement, frame.column, frame.row));
    }

    // At the end of a frame's entities: the next array copy, or back to the holder.
    static void next_copy(std::vector<Frame>& stack) {
        Frame& frame = stack.back();
        if (++frame.column == frame.columns) {
            frame.column = 0;
            ++frame.row;
        }
        if (frame.row < frame.rows) {
            frame.next = 0;
            // Both positions restart together, or the second copy would read block targets past
            // those of its entities.
            frame.next_use = 0;
            frame.context.transform = copy_transform(frame);
        } else {
            stack.pop_back();
        }
    }

    void run(const DrawOptions& options) {
        std::vector<Frame> stack;
        Frame& root = stack.emplace_back();
        root.entities = &drawing.entities;
        root.context.drawing = &drawing;
        root.context.options = options;
        root.context.transform = scaled_root(options.scale, options.origin);
        // Set after the line above, which replaces the whole transform.
        root.context.transform.tolerance = options.curve_tolerance;
        max_points = options.max_points;
        if (max_points != UINT64_MAX)
            root.context.transform.max_points = static_cast<std::size_t>(max_points);
        if (plan != nullptr) {
            // The last list of targets belongs to the top level; the lists before it are indexed
            // by block.
            root.targets = &plan->targets.back();
            root.context.tables = &plan->tables;
            root.context.options.pattern_lines = plan->pattern_lines;
        }
        while (!stack.empty() && !over_limit) {
            Frame& frame = stack.back();
            // Tested before an entity is read, so an empty block goes straight on to its next
            // copy.
            if (frame.next == frame.entities->size()) {
                next_copy(stack);
                continue;
            }
            // Moved on before the entity is handled, so that when an expanded block is popped the
            // holder resumes with the entity after the reference.
            const DxfEntity& entity = (*frame.entities)[frame.next++];
            const bool top = stack.size() == 1;
            // A push makes this return true, so `frame` is still valid wherever the convert below
            // is reached.
            if (plan != nullptr && hidden_or_expanded(stack, entity, top)) continue;
            convert(entity, frame.context, top);
        }
    }

    // Puts the block's frame on top of the stack; its entities are drawn when the loop in run
    // comes round. `target` must be a real block index, not NO_BLOCK.
    void push_reference(std::vector<Frame>& stack, const DxfEntity& entity, std::uint32_t target,
                        const Inherited& inherited) {
        const dxf::DxfBlock& block = drawing.blocks[target];
        Frame child;
        child.entities = &block.entities;
        child.targets = &plan->targets[target];
        child.outer = stack.back().context.transform;
        // The child starts from the holder's context, which carries the options and tables down;
        // only the inherited properties and the transform are replaced.
        child.context = stack.back().context;
        child.context.inherited = inherited;
        dxf::EntityExtras extras = drawing.extras_of(entity.common);
        child.placement.base = {block.x, block.y, 0};
        child.placement.extrusion = {extras.extrusion_x, extras.extrusion_y, extras.extrusion_z};
        if (entity.type() == EntityType::Insert) {
            const auto& f = std::get<dxf::InsertFields>(entity.fields);
            child.placement.insertion = {f.x, f.y, 0};
            child.placement.scale = {f.x_scale, f.y_scale, f.z_scale};
            child.placement.rotation = f.rotation;
            child.placement.column_spacing = f.column_spacing;
            child.placement.row_spacing = f.row_spacing;
            child.columns = copy_count(f.columns);
            child.rows = copy_count(f.rows);
        } else if (entity.type() == EntityType::AcadTable) {
            // A table is a block reference turned to its horizontal direction.
            const auto& f = std::get<dxf::AcadTableFields>(entity.fields);
            child.placement.insertion = {f.x, f.y, 0};
            // The placement holds degrees: a direction of (0, 1) gives 90. The table sets no scale
            // or array counts, so the defaults stand.
            child.placement.rotation =
                std::atan2(f.direction_y, f.direction_x) * DEGREES_PER_RADIAN;
        } else if (entity.type() == EntityType::Multileader) {
            const dxf::MultileaderBlock& f = *std::get<dxf::MultileaderFields>(entity.fields).block;
            child.placement.insertion = {f.x, f.y, 0};
            child.placement.scale = {f.x_scale, f.y_scale, f.z_scale};
            // This rotation is in radians, unlike the INSERT's above, which is passed on as it is.
            child.placement.rotation = f.rotation * DEGREES_PER_RADIAN;
        } else {
            // Whatever is left must be a dimension, since std::get throws for other fields. A new
            // type that may draw a block needs a branch of its own above.
            const auto& f = std::get<dxf::DimensionFields>(entity.fields);
            child.placement.insertion = {f.x, f.y, 0};
        }
        // Needs the placement and `outer` filled in first; column and row are still 0, so this is
        // the first copy.
        child.context.transform = copy_transform(child);
        stack.push_back(child);
    }

    // The default run converted no entity and made no terminal; the full conversion drew no
    // primitive.
    bool nothing_converted() const {
        // Counts by kind would mislead here, because a reference is counted even when its block
        // draws nothing.
        if (plan != nullptr) return stats[Counter::Primitives] == 0;
        for (const ConversionKind& kind : CONVERSION_KINDS)
            if (converted_by_default_run(kind) && stats[kind.counter] != 0) return false;
        return stats[Counter::Terminals] == 0;
    }
};

} // namespace

bool walk_drawing(const dxf::DxfDrawing& drawing, const WalkSettings& settings, PrimitiveList& list,
                  PrimitiveSink& sink, ConversionStats& stats, std::vector<Diagnostic>* warnings) {
    // The counts in `stats` are added to and then read for the empty-element warning, so they
    // should be zero on entry.
    Walk walk{drawing, settings.plan, list, sink, stats, warnings, {}};
    walk.run(settings.options);
    // A run stopped by the limit gives neither of the closing warnings, though primitives may
    // already have reached the sink.
    if (walk.over_limit) return false;
    if (warnings != nullptr && walk.pattern_fills > 0)
        warnings->push_back(drawing_diagnostic(
            DiagnosticKind::PatternFill,
            std::to_string(walk.pattern_fills) +
                (walk.pattern_fills == 1 ? " pattern hatch is" : " pattern hatches are") +
                " filled instead of drawn line by line: the lines would lie closer than a unit "
                "apart or make more primitives than the limit leaves"));
    if (warnings != nullptr && walk.nothing_converted())
        warnings->push_back(
            drawing_diagnostic(DiagnosticKind::EmptyElement,
                               "the element is empty: nothing in the drawing could be converted"));
    return true;
}

} // namespace qm
