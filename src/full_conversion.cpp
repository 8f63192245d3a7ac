/*
 * Turns a drawing into primitives in two stages: a plan made before anything is drawn, then a walk
 * that draws. The plan resolves references to block indexes, bounds the primitive count and cuts
 * references that close a cycle. The walk follows it with an explicit stack of frames, passing
 * each entity's primitives through the caller's scratch list to the sink. The stages meet in
 * FullPlan::targets, one entry per reference in entity order, so both must step through the
 * references of the same unchanged drawing alike. FULL_KINDS serves both, with a type's estimate,
 * writer and report counter.
 */
#include "full_conversion.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dispatch.h"
#include "entity_writer/arc.h"
#include "entity_writer/circle.h"
#include "entity_writer/ellipse.h"
#include "entity_writer/expansion_count.h"
#include "entity_writer/face3d.h"
#include "entity_writer/geometry.h"
#include "entity_writer/hatch.h"
#include "entity_writer/leader.h"
#include "entity_writer/line.h"
#include "entity_writer/lwpolyline.h"
#include "entity_writer/mtext.h"
#include "entity_writer/point.h"
#include "entity_writer/polyline.h"
#include "entity_writer/solid.h"
#include "entity_writer/spline.h"
#include "entity_writer/terminal.h"
#include "entity_writer/text.h"
#include "entity_writer/trace.h"

namespace qm {

using dxf::DxfEntity;
using dxf::EntityType;

namespace {

std::uint64_t one(const DxfEntity&) {
    return 1;
}
std::uint64_t none(const DxfEntity&) {
    return 0;
}
// Counts just the INSERT's own attribute texts. What its block draws enters the bound through the
// uses that gather records, multiplied by the array copies.
std::uint64_t attribute_texts(const DxfEntity& entity) {
    return std::get<dxf::InsertFields>(entity.fields).attributes.size();
}
std::uint64_t polyline_pieces(const DxfEntity& entity) {
    const auto& f = std::get<dxf::PolylineFields>(entity.fields);
    // A mesh or a polyface may be drawn as many outlines: never more than four per vertex.
    constexpr std::int16_t MESH = 16, POLYFACE = 64;
    // The count is widened to 64 bits before the multiplication, so a large mesh cannot wrap. A
    // mesh of 10 vertices gives 4 * 10 + 1 = 41; a plain polyline is one primitive.
    if ((f.flags & (MESH | POLYFACE)) != 0) return 4 * std::uint64_t{f.vertices.size()} + 1;
    return 1;
}
// Every line of a multi-line text holds at least one byte of its text.
std::uint64_t mtext_lines(const DxfEntity& entity) {
    // The added one covers empty text, which still gives 1; a text of 12 bytes gives 13.
    return std::get<dxf::MtextFields>(entity.fields).text.size() + 1;
}
// Each boundary path an outline and, for an island, its cover.
std::uint64_t hatch_pieces(const DxfEntity& entity) {
    // A hatch with 3 boundary paths gives 2 * 3 + 1 = 7, and one without paths still gives 1.
    return 2 * std::uint64_t{std::get<dxf::HatchFields>(entity.fields).paths.size()} + 1;
}
std::uint64_t leader_pieces(const DxfEntity& entity) {
    return std::get<dxf::LeaderFields>(entity.fields).vertices.size() + 2;
}
// A dot, four strokes, a circle and a square.
std::uint64_t point_figure_pieces(const DxfEntity&) {
    // The figure has seven pieces, so 8 leaves one to spare; a bound may be too high but not too
    // low.
    return 8;
}
std::uint64_t face_edges(const DxfEntity&) {
    return 4;
}

} // namespace

// Row order is the order of the report lines. A null writer marks a type the walk does not draw
// through this table: Insert and Dimension are expanded instead, while Attdef keeps its row for
// the attribute counter.
const std::array<FullKind, 18> FULL_KINDS = {{
    {EntityType::Circle, "Circles", &FullStats::circles, draw_circle, one},
    {EntityType::Line, "Lines", &FullStats::lines, draw_line, one},
    {EntityType::Arc, "Arcs", &FullStats::arcs, draw_arc, one},
    {EntityType::Spline, "Splines", &FullStats::splines, draw_spline, one},
    {EntityType::Text, "Texts", &FullStats::texts, draw_text, one},
    {EntityType::Ellipse, "Ellipses", &FullStats::ellipses, draw_ellipse, one},
    {EntityType::Polyline, "Polylines", &FullStats::polylines, draw_polyline, polyline_pieces},
    {EntityType::LwPolyline, "LwPolylines", &FullStats::lw_polylines, draw_lwpolyline, one},
    {EntityType::Solid, "Solids", &FullStats::solids, draw_solid, one},
    {EntityType::Insert, "Inserts", &FullStats::inserts, nullptr, attribute_texts},
    {EntityType::Mtext, "MTexts", &FullStats::mtexts, draw_mtext, mtext_lines},
    {EntityType::Hatch, "Hatches", &FullStats::hatches, draw_hatch, hatch_pieces},
    {EntityType::Dimension, "Dimensions", &FullStats::dimensions, nullptr, none},
    {EntityType::Leader, "Leaders", &FullStats::leaders, draw_leader, leader_pieces},
    {EntityType::Attdef, "Attributes", &FullStats::attributes, nullptr, none},
    {EntityType::Trace, "Traces", &FullStats::traces, draw_trace, one},
    {EntityType::Face3d, "3DFaces", &FullStats::faces_3d, draw_face3d, face_edges},
    {EntityType::Point, "Points", &FullStats::points, draw_point, point_figure_pieces},
}};

namespace {

// One slot for each value up to Other, so the table is large enough only while no entity type is
// numbered above Other.
constexpr size_t TYPE_COUNT = static_cast<size_t>(EntityType::Other) + 1;
// Holds pointers into FULL_KINDS, which must stay defined above it in this file so that it is
// initialised first. Types without a row keep the null pointer, which callers of kind_of have to
// check.
const std::array<const FullKind*, TYPE_COUNT> FULL_KIND_OF_TYPE = [] {
    std::array<const FullKind*, TYPE_COUNT> table{};
    for (const FullKind& kind : FULL_KINDS) table[static_cast<size_t>(kind.type)] = &kind;
    return table;
}();

const FullKind* kind_of(EntityType type) {
    return FULL_KIND_OF_TYPE[static_cast<size_t>(type)];
}

bool is_reference(EntityType type) {
    return type == EntityType::Insert || type == EntityType::Dimension;
}

// Call it for references only: for another type the second std::get finds a different alternative
// and throws.
std::string_view referenced_block(const DxfEntity& entity) {
    if (entity.type() == EntityType::Insert)
        return std::get<dxf::InsertFields>(entity.fields).block;
    return std::get<dxf::DimensionFields>(entity.fields).block;
}

bool invisible(const dxf::DxfDrawing& drawing, const dxf::CommonFields& common) {
    return common.extras != 0 && drawing.extras_of(common).invisible != 0;
}

// Hidden whatever reference draws it: invisible, or on a layer of its own (not "0") that hides
// it. A reference on a layer that is only off still draws what its block holds on other layers.
bool hidden_anywhere(const dxf::DxfDrawing& drawing, const DrawingTables& tables,
                     const DxfEntity& entity) {
    if (invisible(drawing, entity.common)) return true;
    std::uint32_t layer = entity.common.layer;
    // An entity on layer "0" cannot be judged here, because its layer depends on the reference
    // that draws it; the walk settles that. Treating it as visible can raise the bound but not
    // lower it.
    if (layer >= tables.layer_zero.size() || tables.layer_zero[layer]) return false;
    LayerShown shown = layer_shown(tables, layer);
    return shown == LayerShown::Frozen ||
           (shown == LayerShown::Off && !is_reference(entity.type()));
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

} // namespace

// Gathers each block's own primitives and uses, then the top level's, and lets count_expansion
// combine them, so the limit is tested without expanding anything. Returns the plan, or the
// refusal text when the bound is over the limit.
std::variant<FullPlan, std::string> plan_full_conversion(const dxf::DxfDrawing& drawing,
                                                         std::uint64_t max_primitives) {
    FullPlan plan;
    plan.tables = make_drawing_tables(drawing);
    std::unordered_map<std::string, std::uint32_t> block_of_name;
    // Names are matched in upper case, and emplace keeps the first entry, so of two blocks with
    // the same name the earlier one is used.
    for (size_t i = 0; i < drawing.blocks.size(); ++i)
        block_of_name.emplace(upper_name(drawing.blocks[i].name), static_cast<std::uint32_t>(i));

    // Missing blocks by name, in the order first met: one warning each.
    std::vector<std::pair<std::string, std::uint64_t>> missing;
    // Maps the upper-case name to its position in the list above, which keeps the order and the
    // spelling first met.
    std::unordered_map<std::string, size_t> missing_index;

    const size_t block_count = drawing.blocks.size();
    std::vector<BlockContent> contents(block_count);
    BlockContent top;
    // Per block: the reference ordinal of each use, to find the target a cut use stands for.
    std::vector<std::vector<std::uint32_t>> ordinal_of_use(block_count);
    // The extra last element belongs to the top level; the walk reads it with back().
    plan.targets.resize(block_count + 1);

    // Adds one entity list to its content: estimates of what may be drawn, uses of defined blocks,
    // and one target per reference.
    const auto gather = [&](const std::vector<DxfEntity>& entities, BlockContent& content,
                            std::vector<std::uint32_t>& targets,
                            std::vector<std::uint32_t>* ordinals) {
        for (const DxfEntity& entity : entities) {
            bool hidden = hidden_anywhere(drawing, plan.tables, entity);
            const FullKind* kind = kind_of(entity.type());
            // Attdef and types without a row add nothing, as the walk draws none of them by a
            // writer. References do count: an INSERT for its attribute texts, a DIMENSION for 0.
            if (!hidden && kind != nullptr && (kind->draw != nullptr || is_reference(kind->type)))
                content.primitives += kind->estimate(entity);
            if (!is_reference(entity.type())) continue;
            std::uint32_t target = NO_BLOCK;
            // A hidden reference keeps NO_BLOCK and is not looked up, so a missing block that only
            // hidden references name gives no warning.
            if (!hidden) {
                std::string upper = upper_name(referenced_block(entity));
                auto found = block_of_name.find(upper);
                if (found != block_of_name.end()) {
                    target = found->second;
                    std::uint64_t copies = 1;
                    if (entity.type() == EntityType::Insert) {
                        const auto& f = std::get<dxf::InsertFields>(entity.fields);
                        copies = insert_copies(f.columns, f.rows);
                    }
                    // Uses skip hidden and missing references, targets do not, so the two
                    // numberings differ. If a block's first reference is missing and its second is
                    // found, the second is use 0 but ordinal 1. The size is read before this
                    // reference's own target is appended.
                    if (ordinals != nullptr)
                        ordinals->push_back(static_cast<std::uint32_t>(targets.size()));
                    content.uses.push_back({target, copies});
                } else {
                    auto [at, added] = missing_index.emplace(upper, missing.size());
                    if (added) missing.emplace_back(std::string(referenced_block(entity)), 0);
                    ++missing[at->second].second;
                }
            }
            // Appended for hidden and missing references too: the walk takes one target for each
            // reference it meets, and a gap would shift all later ones onto wrong blocks.
            targets.push_back(target);
        }
    };
    for (size_t i = 0; i < block_count; ++i)
        gather(drawing.blocks[i].entities, contents[i], plan.targets[i], &ordinal_of_use[i]);
    // No ordinals are needed here: nothing can refer to the top level, so no cycle passes through
    // it.
    gather(drawing.entities, top, plan.targets.back(), nullptr);

    ExpansionCount count = count_expansion(contents, top);
    plan.primitive_bound = count.total;
    // A total equal to the limit is accepted: with a limit of 100, 100 passes and 101 is refused.
    if (count.total > max_primitives) {
        std::string amount =
            count.total == COUNT_SATURATED ? "more than 2^64" : std::to_string(count.total);
        return "its block references would make " + amount +
               " primitives, more than the limit of " + std::to_string(max_primitives) +
               " (--max-primitives)";
    }
    // Translates each cut use back to its reference and clears the target. This is what lets the
    // walk end, since it has no cycle check of its own.
    for (const CutReference& cut : count.cut)
        plan.targets[cut.block][ordinal_of_use[cut.block][cut.use]] = NO_BLOCK;
    for (std::size_t block : count.cyclic_blocks)
        plan.warnings.push_back("block " + quoted(drawing.blocks[block].name) +
                                " refers to itself: it is drawn once, without the reference "
                                "that closes the loop");
    for (const auto& [name, references] : missing) {
        std::string warning = "block " + quoted(name) + " is not defined: ";
        warning += references == 1 ? std::string("its reference is")
                                   : std::to_string(references) + " references to it are";
        plan.warnings.push_back(warning + " not drawn");
    }
    return plan;
}

namespace {

// One level of the walk: the entity list being drawn, the position in it, and the array copy in
// progress.
struct Frame {
    const std::vector<DxfEntity>* entities = nullptr;
    const std::vector<std::uint32_t>* targets = nullptr;
    size_t next = 0;
    // Counts the references passed so far and indexes targets; it goes back to 0 together with
    // next for each copy.
    size_t next_use = 0;
    // The array copies of the reference that draws this block; one for the top level.
    InsertPlacement placement;
    std::uint32_t columns = 1, rows = 1;
    std::uint32_t column = 0, row = 0;
    Transform outer;     // the space holding the reference
    DrawContext context; // where the block's entities go, for the current copy
};

// Zero and negative counts mean a single copy: -3 gives 1, 4 gives 4. The bound holds only while
// insert_copies, used by the plan, counts no fewer.
std::uint32_t copy_count(std::int16_t n) {
    return n < 1 ? 1u : static_cast<std::uint32_t>(n);
}

struct Walk {
    const dxf::DxfDrawing& drawing;
    const FullPlan& plan;
    PrimitiveList& list;
    PrimitiveSink& sink;
    FullStats& stats;
    // Inside blocks, an entity that cannot be drawn is named once, not once per reference.
    std::unordered_set<const void*> warned;

    // The key is the address of the entity or attribute in the drawing, the same for every
    // reference and copy that reaches it. Top-level entities are met once, so they skip the set.
    void warn(const DxfEntity& entity, std::string_view reason, bool top, const void* key) {
        if (!top && !warned.insert(key).second) return;
        warn_skipped(entity, reason, true, top ? "" : " in a block");
    }

    // Draws what the list holds; false when the writer refused it or a value is out of range.
    bool put(const DxfEntity& entity, bool top, const void* key) {
        if (list.refusal) {
            warn(entity, *list.refusal, top, key);
            return false;
        }
        SinkReport report = sink_primitives(sink, list);
        if (report.left_out > 0) {
            warn(entity, "a value is out of range", top, key);
            return false;
        }
        stats.primitives += report.written;
        return true;
    }

    // The texts are placed in the space that holds the reference, not in the block's, so the
    // holder's transform is kept and only the inherited properties are replaced. Each text is put
    // by itself, so one that fails does not stop the rest.
    void draw_attributes(const DxfEntity& insert, const DrawContext& holder,
                         const Inherited& reference, bool top) {
        const auto& f = std::get<dxf::InsertFields>(insert.fields);
        DrawContext context = holder;
        context.inherited = reference;
        for (const dxf::Attribute& attribute : f.attributes) {
            constexpr std::int16_t INVISIBLE = 1;
            if ((attribute.fields.flags & INVISIBLE) != 0) continue;
            if (invisible(drawing, attribute.common)) continue;
            std::uint32_t layer =
                effective_layer(plan.tables, attribute.common.layer, holder.inherited);
            if (layer_shown(plan.tables, layer) != LayerShown::Shown) continue;
            clear(list);
            draw_attribute_text(attribute, context, list);
            if (put(insert, top, &attribute) && top) ++stats.attributes;
        }
    }

    static Transform copy_transform(const Frame& frame) {
        return placed_by(frame.outer, insert_transform(frame.placement, frame.column, frame.row));
    }

    // Depth-first, with a stack of its own instead of recursion, so deeply nested blocks do not
    // use up the call stack. Blocks are drawn where their reference stands in the entity order.
    void run(const DrawOptions& options) {
        std::vector<Frame> stack;
        Frame& root = stack.emplace_back();
        root.entities = &drawing.entities;
        root.targets = &plan.targets.back();
        root.context.drawing = &drawing;
        root.context.tables = &plan.tables;
        root.context.options = options;
        root.context.transform = scaled_root(options.scale);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next == frame.entities->size()) {
                // Columns advance first, then rows: 2 columns and 2 rows run (0,0), (1,0), (0,1),
                // (1,1), and then row 2 ends the frame. The root has one copy and is popped here
                // without needing a placement.
                if (++frame.column == frame.columns) {
                    frame.column = 0;
                    ++frame.row;
                }
                if (frame.row < frame.rows) {
                    frame.next = 0;
                    frame.next_use = 0;
                    frame.context.transform = copy_transform(frame);
                } else {
                    stack.pop_back();
                }
                continue;
            }
            const DxfEntity& entity = (*frame.entities)[frame.next++];
            const bool top = stack.size() == 1;
            const EntityType type = entity.type();
            const bool reference = is_reference(type);
            // Taken before the visibility test below, so that a hidden reference also uses up its
            // target.
            const std::uint32_t target = reference ? (*frame.targets)[frame.next_use++] : 0;

            std::uint32_t layer =
                effective_layer(plan.tables, entity.common.layer, frame.context.inherited);
            LayerShown shown = layer_shown(plan.tables, layer);
            if (invisible(drawing, entity.common) || shown == LayerShown::Frozen ||
                (shown == LayerShown::Off && !reference)) {
                if (top) ++stats.hidden;
                continue;
            }
            const FullKind* kind = kind_of(type);
            if (reference) {
                if (top) ++(stats.*kind->counter);
                Inherited inherited = resolve_properties(drawing, plan.tables, entity.common,
                                                         frame.context.inherited);
                // Comes before the target test, so an INSERT whose block is missing still shows
                // its attribute texts. They are drawn once, not once per array copy.
                if (type == EntityType::Insert)
                    draw_attributes(entity, frame.context, inherited, top);
                if (target == NO_BLOCK) continue;
                // Pushing may reallocate the stack and leave `frame` dangling, so nothing may use
                // it after this call.
                push_reference(stack, entity, target, inherited);
                continue;
            }
            // Tested before the type's own writer: a terminal replaces the usual drawing and
            // raises the terminal counter instead of the type's, at any depth.
            if (is_terminal(entity, frame.context)) {
                clear(list);
                draw_terminal(entity, frame.context, list);
                if (put(entity, top, &entity))
                    ++stats.terminals;
                else if (top)
                    ++stats.unsupported;
                continue;
            }
            if (kind == nullptr || kind->draw == nullptr) {
                if (top) ++stats.unsupported;
                continue;
            }
            clear(list);
            kind->draw(entity, frame.context, list);
            if (put(entity, top, &entity)) {
                if (top) ++(stats.*kind->counter);
            } else if (top) {
                ++stats.unsupported;
            }
        }
    }

    void push_reference(std::vector<Frame>& stack, const DxfEntity& entity, std::uint32_t target,
                        const Inherited& inherited) {
        const dxf::DxfBlock& block = drawing.blocks[target];
        Frame child;
        child.entities = &block.entities;
        child.targets = &plan.targets[target];
        // The parent's transform for its current copy; a nested reference is pushed anew for each
        // copy of its parent.
        child.outer = stack.back().context.transform;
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
        } else {
            // A DIMENSION supplies only an insertion point; scale, rotation and spacing keep the
            // placement's defaults, and there is one copy.
            const auto& f = std::get<dxf::DimensionFields>(entity.fields);
            child.placement.insertion = {f.x, f.y, 0};
        }
        // Needs outer and the whole placement set first. Column and row are still 0, so this is
        // the first copy; run computes the later ones.
        child.context.transform = copy_transform(child);
        stack.push_back(child);
    }
};

} // namespace

void run_full_conversion(const dxf::DxfDrawing& drawing, const FullPlan& plan,
                         const DrawOptions& options, PrimitiveList& list, PrimitiveSink& sink,
                         FullStats& stats) {
    // The set of warned entities starts empty on each call, so a measuring pass made first does
    // not silence the warnings of the pass that writes.
    Walk walk{drawing, plan, list, sink, stats, {}};
    walk.run(options);
}

} // namespace qm
