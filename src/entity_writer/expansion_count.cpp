/*
 * Counts the primitives that block references would draw, without expanding them. count_expansion
 * walks the references depth first on its own stack, stores each finished block's sum in
 * per_block, and adds that sum times the copies to whatever refers to the block. A reference to a
 * block still being walked is cut and counts nothing. Sums and products stop at COUNT_SATURATED
 * instead of wrapping.
 */
#include "entity_writer/expansion_count.h"

namespace qm {

namespace {

std::uint64_t add_saturated(std::uint64_t a, std::uint64_t b) {
    // The subtraction cannot wrap, so overflow is detected before the addition is made.
    return a > COUNT_SATURATED - b ? COUNT_SATURATED : a + b;
}

std::uint64_t multiply_saturated(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    // The zero test above keeps this division valid.
    return a > COUNT_SATURATED / b ? COUNT_SATURATED : a * b;
}

// Open blocks are on the stack, so meeting one again closes a cycle; a Done block has its final
// per_block value.
enum class Visit : std::uint8_t { New, Open, Done };

struct Frame {
    std::size_t block;
    std::size_t next_use;
    std::uint64_t sum;
};

} // namespace

std::uint64_t insert_copies(std::int64_t columns, std::int64_t rows) {
    const auto at_least_one = [](std::int64_t n) {
        return n < 1 ? std::uint64_t{1} : static_cast<std::uint64_t>(n);
    };
    // 3 columns by 0 rows gives 3 copies.
    return multiply_saturated(at_least_one(columns), at_least_one(rows));
}

ExpansionCount count_expansion(const std::vector<BlockContent>& blocks, const BlockContent& top) {
    ExpansionCount count;
    count.per_block.assign(blocks.size(), 0);
    std::vector<Visit> state(blocks.size(), Visit::New);
    std::vector<bool> reported(blocks.size(), false);
    std::vector<Frame> stack;

    // Leaves per_block[root] complete, and every block below it.
    const auto expand = [&](std::size_t root) {
        state[root] = Visit::Open;
        stack.push_back({root, 0, blocks[root].primitives});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto& uses = blocks[frame.block].uses;
            if (frame.next_use == uses.size()) {
                // Copied because pop_back ends the life of the frame it refers to.
                const Frame done = frame;
                stack.pop_back();
                count.per_block[done.block] = done.sum;
                state[done.block] = Visit::Done;
                if (!stack.empty()) {
                    Frame& parent = stack.back();
                    // next_use was advanced before the descent, so the use that led here is one
                    // behind it.
                    const BlockUse& use = blocks[parent.block].uses[parent.next_use - 1];
                    parent.sum =
                        add_saturated(parent.sum, multiply_saturated(use.copies, done.sum));
                }
                continue;
            }
            const std::size_t at = frame.next_use++;
            const BlockUse& use = uses[at];
            if (use.block >= blocks.size()) continue;
            switch (state[use.block]) {
            case Visit::Done:
                frame.sum = add_saturated(
                    frame.sum, multiply_saturated(use.copies, count.per_block[use.block]));
                break;
            case Visit::Open:
                // Nothing is added to the sum. If A (3 primitives) draws B twice and B (5
                // primitives) refers back to A, a walk entering at A gives B 5 and A 3 + 2 * 5 =
                // 13.
                count.cut.push_back({frame.block, at});
                if (!reported[use.block]) {
                    reported[use.block] = true;
                    count.cyclic_blocks.push_back(use.block);
                }
                break;
            case Visit::New:
                state[use.block] = Visit::Open;
                // May reallocate: `frame` is not used past this point.
                stack.push_back({use.block, 0, blocks[use.block].primitives});
                break;
            }
        }
    };

    count.total = top.primitives;
    for (const BlockUse& use : top.uses) {
        if (use.block >= blocks.size()) continue;
        // A block already reached through an earlier use is Done by now, because expand returns
        // only with an empty stack.
        if (state[use.block] == Visit::New) expand(use.block);
        count.total =
            add_saturated(count.total, multiply_saturated(use.copies, count.per_block[use.block]));
    }
    return count;
}

} // namespace qm
