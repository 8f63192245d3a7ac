#include "full_plan.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "conversion_kinds.h"
#include "drawn_extent.h"
#include "dxf/tag.h"
#include "entity_writer/expansion_count.h"

namespace qm {

using dxf::DxfEntity;
using dxf::EntityType;

namespace {

// A MULTILEADER names its block by the handle of the block's record; empty where its content
// is no block or the handle names no record.
using RecordNames = std::unordered_map<std::string, std::string_view>;

std::string_view referenced_block(const DxfEntity& entity, const RecordNames& record_names) {
    if (entity.type() == EntityType::Multileader) {
        const dxf::MultileaderBlock* block = std::get<dxf::MultileaderFields>(entity.fields).block;
        if (block == nullptr) return {};
        const auto found = record_names.find(upper_name(block->record));
        return found == record_names.end() ? std::string_view{} : found->second;
    }
    if (entity.type() == EntityType::Insert)
        return std::get<dxf::InsertFields>(entity.fields).block;
    if (entity.type() == EntityType::AcadTable)
        return std::get<dxf::AcadTableFields>(entity.fields).block;
    return std::get<dxf::DimensionFields>(entity.fields).block;
}

// Hidden whatever reference draws it: invisible, or on a layer of its own (not "0") that hides
// it. A reference on a layer that is only off still draws what its block holds on other layers.
bool hidden_anywhere(const dxf::DxfDrawing& drawing, const DrawingTables& tables,
                     const DxfEntity& entity) {
    if (invisible(drawing, entity.common)) return true;
    std::uint32_t layer = entity.common.layer;
    if (layer >= tables.layer_zero.size() || tables.layer_zero[layer]) return false;
    LayerShown shown = layer_shown(tables, layer);
    return shown == LayerShown::Frozen ||
           (shown == LayerShown::Off && !is_reference(entity.type()));
}

// A hatch that draws its pattern's lines: neither a solid fill nor without a definition.
bool is_pattern_hatch(const DxfEntity& entity) {
    if (entity.type() != EntityType::Hatch) return false;
    const auto& f = std::get<dxf::HatchFields>(entity.fields);
    return f.solid != 1 && !same_table_name(f.pattern, "SOLID") && !f.pattern_lines.empty();
}

bool digits_only(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The blocks of paper layouts: *Paper_Space and the inactive layouts' *Paper_Space0, 1, ...
// (R12: $PAPER_SPACE), and any other block whose BLOCK_RECORD names a layout, model space's
// own excepted.
std::vector<bool> paper_layout_blocks(const dxf::DxfDrawing& drawing) {
    std::unordered_set<std::string> layouts;
    for (const dxf::DxfBlockRecord& record : drawing.block_records) {
        std::string_view handle = dxf::trim_blanks(record.layout);
        if (handle.find_first_not_of('0') != std::string_view::npos)
            layouts.insert(upper_name(record.name));
    }
    std::vector<bool> paper(drawing.blocks.size());
    for (size_t i = 0; i < drawing.blocks.size(); ++i) {
        std::string name = upper_name(drawing.blocks[i].name);
        constexpr std::string_view PAPER = "*PAPER_SPACE";
        if (name == "*MODEL_SPACE" || name == "$MODEL_SPACE") continue;
        paper[i] =
            (name.starts_with(PAPER) && digits_only(std::string_view(name).substr(PAPER.size()))) ||
            name == "$PAPER_SPACE" || layouts.contains(name);
    }
    return paper;
}

// The box of what the expansion draws: each block's once, depth first without recursion (a
// chain of any depth is fine), the references that close a cycle already cut from `targets`.
Extent expansion_extent(const dxf::DxfDrawing& drawing, const FullPlan& plan) {
    const size_t block_count = drawing.blocks.size();
    enum class State : std::uint8_t { Unseen, Open, Done };
    std::vector<State> state(block_count, State::Unseen);
    std::vector<Extent> extent(block_count);
    // A holder of references: a block (or the top level, at block_count) and how far through
    // its entities and reference targets it is.
    struct Visit {
        size_t holder;
        size_t next = 0;
        size_t next_target = 0;
    };
    const auto entities_of = [&](size_t holder) -> const std::vector<DxfEntity>& {
        return holder == block_count ? drawing.entities : drawing.blocks[holder].entities;
    };
    Extent top;
    std::vector<Visit> stack{{block_count}};
    while (!stack.empty()) {
        Visit& visit = stack.back();
        const std::vector<DxfEntity>& entities = entities_of(visit.holder);
        Extent& own = visit.holder == block_count ? top : extent[visit.holder];
        if (visit.next == entities.size()) {
            if (visit.holder != block_count) state[visit.holder] = State::Done;
            stack.pop_back();
            continue;
        }
        const DxfEntity& entity = entities[visit.next];
        const bool top_level = visit.holder == block_count;
        const bool hidden = hidden_anywhere(drawing, plan.tables, entity) ||
                            (top_level && in_paper_space(entity.common));
        if (!is_reference(entity.type())) {
            ++visit.next;
            const ConversionKind* kind = kind_of(entity.type());
            if (!hidden && kind != nullptr && kind->draw != nullptr)
                include_entity(own, drawing, entity);
            continue;
        }
        const std::uint32_t target = plan.targets[visit.holder][visit.next_target];
        if (hidden || target == NO_BLOCK || plan.paper_layout[target] ||
            state[target] == State::Done) {
            ++visit.next;
            ++visit.next_target;
            if (!hidden && target != NO_BLOCK && !plan.paper_layout[target]) {
                include_reference(own, extent[target], drawing, drawing.blocks[target], entity);
            }
            if (!hidden && entity.type() == EntityType::Insert)
                include_entity(own, drawing, entity); // its attribute texts
            continue;
        }
        if (state[target] == State::Open) {
            // A cycle the plan did not cut cannot happen; skip rather than loop.
            ++visit.next;
            ++visit.next_target;
            continue;
        }
        // Its block first; this reference is taken again once the block is done.
        state[target] = State::Open;
        stack.push_back({target});
    }
    return top;
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

} // namespace

std::variant<FullPlan, std::string> plan_full_conversion(const dxf::DxfDrawing& drawing,
                                                         std::uint64_t max_primitives) {
    FullPlan plan;
    plan.tables = make_drawing_tables(drawing);
    plan.paper_layout = paper_layout_blocks(drawing);
    std::unordered_map<std::string, std::uint32_t> block_of_name;
    for (size_t i = 0; i < drawing.blocks.size(); ++i)
        block_of_name.emplace(upper_name(drawing.blocks[i].name), static_cast<std::uint32_t>(i));
    RecordNames record_names;
    for (const dxf::DxfBlockRecord& record : drawing.block_records) {
        const std::string_view handle = dxf::trim_blanks(record.handle);
        if (!handle.empty()) record_names.emplace(upper_name(handle), record.name);
    }

    // Missing blocks by name, in the order first met: one warning each.
    std::vector<std::pair<std::string, std::uint64_t>> missing;
    std::unordered_map<std::string, size_t> missing_index;

    const size_t block_count = drawing.blocks.size();
    std::vector<BlockContent> contents(block_count);
    BlockContent top;
    // The same expansion counting the pattern hatches alone.
    std::vector<BlockContent> patterns(block_count);
    BlockContent top_patterns;
    // Per block: the reference ordinal of each use, to find the target a cut use stands for.
    std::vector<std::vector<std::uint32_t>> ordinal_of_use(block_count);
    plan.targets.resize(block_count + 1);

    const auto gather = [&](const std::vector<DxfEntity>& entities, BlockContent& content,
                            BlockContent& pattern_content, std::vector<std::uint32_t>& targets,
                            std::vector<std::uint32_t>* ordinals, bool top_level) {
        for (const DxfEntity& entity : entities) {
            bool hidden = hidden_anywhere(drawing, plan.tables, entity) ||
                          (top_level && in_paper_space(entity.common));
            const ConversionKind* kind = kind_of(entity.type());
            if (!hidden && kind != nullptr &&
                (kind->draw != nullptr || is_reference(kind->type) ||
                 kind->type == EntityType::Attdef))
                content.primitives += kind->estimate(entity);
            if (!hidden && is_pattern_hatch(entity)) ++pattern_content.primitives;
            if (!may_draw_block(entity.type())) continue;
            std::uint32_t target = NO_BLOCK;
            const std::string_view name = referenced_block(entity, record_names);
            // A MULTILEADER without a block, or whose handle names no record, draws no block.
            if (!hidden && (!name.empty() || is_reference(entity.type()))) {
                std::string upper = upper_name(name);
                auto found = block_of_name.find(upper);
                if (found != block_of_name.end() && plan.paper_layout[found->second]) {
                    // Kept, for the walk to count it hidden; its layout adds nothing.
                    target = found->second;
                } else if (found != block_of_name.end()) {
                    target = found->second;
                    std::uint64_t copies = 1;
                    if (entity.type() == EntityType::Insert) {
                        const auto& f = std::get<dxf::InsertFields>(entity.fields);
                        copies = insert_copies(f.columns, f.rows);
                    }
                    if (ordinals != nullptr)
                        ordinals->push_back(static_cast<std::uint32_t>(targets.size()));
                    content.uses.push_back({target, copies});
                    pattern_content.uses.push_back({target, copies});
                } else {
                    auto [at, added] = missing_index.emplace(upper, missing.size());
                    if (added) missing.emplace_back(std::string(name), 0);
                    ++missing[at->second].second;
                }
            }
            targets.push_back(target);
        }
    };
    for (size_t i = 0; i < block_count; ++i)
        gather(drawing.blocks[i].entities, contents[i], patterns[i], plan.targets[i],
               &ordinal_of_use[i], false);
    gather(drawing.entities, top, top_patterns, plan.targets.back(), nullptr, true);

    ExpansionCount count = count_expansion(contents, top);
    plan.primitive_bound = count.total;
    if (count.total > max_primitives) {
        std::string amount =
            count.total == COUNT_SATURATED ? "more than 2^64" : std::to_string(count.total);
        return "its block references would make " + amount +
               " primitives, more than the limit of " + std::to_string(max_primitives) +
               " (--max-primitives)";
    }
    const std::uint64_t drawn_patterns = count_expansion(patterns, top_patterns).total;
    if (drawn_patterns > 0) {
        plan.pattern_lines =
            std::min(MAX_PATTERN_LINES, (max_primitives - count.total) / drawn_patterns);
        plan.primitive_bound += plan.pattern_lines * drawn_patterns;
    }
    for (const CutReference& cut : count.cut)
        plan.targets[cut.block][ordinal_of_use[cut.block][cut.use]] = NO_BLOCK;
    plan.drawn_side = expansion_extent(drawing, plan).larger_side();
    for (std::size_t block : count.cyclic_blocks)
        plan.warnings.push_back(drawing_diagnostic(
            DiagnosticKind::BlockCycle, "block " + quoted(drawing.blocks[block].name) +
                                            " refers to itself: it is drawn once, without the "
                                            "reference that closes the loop"));
    for (const auto& [name, references] : missing) {
        std::string warning = "block " + quoted(name) + " is not defined: ";
        warning += references == 1 ? std::string("its reference is")
                                   : std::to_string(references) + " references to it are";
        plan.warnings.push_back(
            drawing_diagnostic(DiagnosticKind::MissingBlock, warning + " not drawn"));
    }
    return plan;
}

} // namespace qm
