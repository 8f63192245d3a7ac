#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "entity_writer/expansion_count.h"

using namespace qm;

namespace {

// ---------------------------------------------------------------------------------------------
// Expansion counts

// Expands the graph the slow way, skipping the cut references: what an expander following
// the documented rule would write. Only for small graphs.
std::uint64_t expand_naively(const std::vector<BlockContent>& blocks, const BlockContent& top,
                             const std::vector<CutReference>& cut) {
    std::set<std::pair<size_t, size_t>> skipped;
    for (const CutReference& c : cut) skipped.insert({c.block, c.use});
    std::function<std::uint64_t(const BlockContent&, size_t)> count =
        [&](const BlockContent& content, size_t index) {
            std::uint64_t sum = content.primitives;
            for (size_t i = 0; i < content.uses.size(); ++i) {
                if (&content != &top && skipped.count({index, i})) continue;
                const size_t child = content.uses[i].block;
                if (child >= blocks.size()) continue;
                sum += content.uses[i].copies * count(blocks[child], child);
            }
            return sum;
        };
    return count(top, SIZE_MAX);
}

TEST(Expansion, CyclesAreCutOnceAndReported) {
    // Each graph's last entry is the top level; the others are blocks 0, 1, ….
    struct Row {
        const char* label;
        std::vector<BlockContent> graph;
        std::uint64_t total;
        std::vector<size_t> cyclic;
    };
    const std::vector<Row> rows = {
        {"no cycle", {{2, {{1, 3}}}, {5, {}}, {1, {{0, 1}}}}, 1 + 2 + 15, {}},
        {"itself", {{4, {{0, 1}}}, {0, {{0, 2}}}}, 8, {0}},
        {"through three",
         {{1, {{1, 1}}}, {10, {{2, 1}}}, {100, {{0, 1}}}, {0, {{0, 1}}}},
         111,
         {0}},
        // Entered at B, A's way back to B is cut; every reference to A draws A's content
        // and B's once.
        {"entered twice", {{1, {{1, 1}}}, {10, {{0, 1}}}, {0, {{1, 1}, {0, 1}}}}, 11 + 1, {1}},
        {"two cycles", {{1, {{0, 1}, {1, 1}}}, {10, {{1, 1}}}, {0, {{0, 1}}}}, 11, {0, 1}},
        {"missing block and no copies", {{3, {{7, 1}}}, {0, {{0, 0}, {9, 4}, {0, 2}}}}, 6, {}},
    };
    for (const Row& r : rows) {
        const std::vector<BlockContent> blocks(r.graph.begin(), r.graph.end() - 1);
        const ExpansionCount count = count_expansion(blocks, r.graph.back());
        EXPECT_EQ(count.total, r.total) << r.label;
        EXPECT_EQ(count.cyclic_blocks, r.cyclic) << r.label;
        EXPECT_EQ(expand_naively(blocks, r.graph.back(), count.cut), count.total) << r.label;
    }
}

TEST(Expansion, DeepChainsSharedBlocksAndHugeArrays) {
    // 100,000 blocks each referring to the next: no recursion to run out of.
    const size_t depth = 100000;
    std::vector<BlockContent> chain(depth, BlockContent{1, {}});
    for (size_t i = 0; i + 1 < depth; ++i) chain[i].uses = {{i + 1, 1}};
    chain.back().uses = {{0, 1}}; // and closing the loop at the bottom
    const ExpansionCount deep = count_expansion(chain, {0, {{0, 1}}});
    EXPECT_EQ(deep.total, depth);
    EXPECT_EQ(deep.cyclic_blocks, std::vector<size_t>{0});

    // Layers of two blocks, each naming both blocks of the layer below: 2^50 paths, which only
    // a count that visits each block once can walk.
    const size_t layers = 50;
    std::vector<BlockContent> diamond(2 * layers, BlockContent{1, {}});
    for (size_t i = 0; i + 1 < layers; ++i)
        for (size_t side = 0; side < 2; ++side)
            diamond[2 * i + side].uses = {{2 * i + 2, 1}, {2 * i + 3, 1}};
    const ExpansionCount shared = count_expansion(diamond, {0, {{0, 1}, {1, 1}}});
    EXPECT_EQ(shared.per_block[0], (std::uint64_t{1} << layers) - 1);
    EXPECT_EQ(shared.total, (std::uint64_t{1} << (layers + 1)) - 2);

    // A block named by thousands of references.
    BlockContent many{0, std::vector<BlockUse>(5000, BlockUse{0, 2})};
    EXPECT_EQ(count_expansion(diamond, many).total, 5000 * 2 * shared.per_block[0]);

    // 32767 × 32767 arrays: two levels still fit 64 bits, three saturate and stay saturated.
    const std::uint64_t copies = insert_copies(32767, 32767);
    EXPECT_EQ(copies, 1073676289u);
    std::vector<BlockContent> arrays = {{0, {{1, copies}}}, {0, {{2, copies}}}, {1, {}}};
    EXPECT_EQ(count_expansion(arrays, {0, {{0, 1}}}).total, copies * copies);
    const ExpansionCount huge = count_expansion(arrays, {7, {{0, 1}, {0, copies}, {2, 1}}});
    EXPECT_EQ(huge.per_block[0], copies * copies);
    EXPECT_EQ(huge.total, COUNT_SATURATED);

    EXPECT_EQ(insert_copies(0, -5), 1u);
    EXPECT_EQ(insert_copies(3, 0), 3u);
    EXPECT_EQ(insert_copies(INT64_MAX, INT64_MAX), COUNT_SATURATED);
}

} // namespace
