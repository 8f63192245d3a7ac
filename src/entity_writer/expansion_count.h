#pragma once
// How many primitives a drawing's block references would produce, counted before anything is
// expanded, so that a small file asking for an astronomic number of copies can be refused.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

inline constexpr std::uint64_t COUNT_SATURATED = UINT64_MAX;

struct BlockUse {
    std::size_t block = 0;    // index into the block list
    std::uint64_t copies = 1; // array copies drawn by the reference (see insert_copies)
};

// A block, or the drawing's top level: the primitives its own entities produce and the
// references it makes, in file order.
struct BlockContent {
    std::uint64_t primitives = 0;
    std::vector<BlockUse> uses;
};

// A reference that closes a cycle: `use` is its position in `block`'s uses.
struct CutReference {
    std::size_t block = 0;
    std::size_t use = 0;
};

struct ExpansionCount {
    // The top level's primitives with every reference expanded; COUNT_SATURATED when the true
    // number does not fit 64 bits.
    std::uint64_t total = 0;
    // One copy of each block the top level reaches, its references expanded; 0 for blocks it
    // never reaches.
    std::vector<std::uint64_t> per_block;
    // The references that close a cycle. They draw nothing, so every block on a cycle is drawn
    // once where the walk first entered it; an expansion that skips exactly these references
    // produces `total` primitives, and every reference to a block produces the same content.
    std::vector<CutReference> cut;
    // The blocks those references lead back to (each block that refers to itself, directly or
    // through others), once each, in the order found.
    std::vector<std::size_t> cyclic_blocks;
};

// The copies an array reference draws: columns × rows, each count below 1 taken as 1.
std::uint64_t insert_copies(std::int64_t columns, std::int64_t rows);

// Walks the references depth first from the top level in file order, without recursion (a
// chain of any depth is fine) and visiting each block once however often it is named. A use
// naming an index outside `blocks` counts nothing; the caller reports missing blocks.
ExpansionCount count_expansion(const std::vector<BlockContent>& blocks, const BlockContent& top);

} // namespace qm
