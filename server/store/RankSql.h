#pragma once
// The rank index both stores keep, as SQL both of them speak. Beside the count of players per
// key (score_counts, by ord = -score) the stores keep the counts summed per block of 64
// consecutive ords (score_blocks), changed in the same transactions. A rank is then the sum of
// the blocks above the player's block and of the keys above it inside its own block: a few
// dozen rows at most, where a sum over every key above took a thousand at a million players.
#include <cstdint>
#include <string>

namespace server {

/// Blocks are counted from this offset, so that the block of every ord (which is never below
/// -2^31) is a plain division of a positive number, the same in every SQL dialect.
inline constexpr int64_t kBlockOffset = int64_t(1) << 31;
inline constexpr int64_t kBlockWidth = 64;

inline int64_t blockOf(int64_t ord) { return (ord + kBlockOffset) / kBlockWidth; }

/// 1 + the players ahead of ord `ord` (an SQL expression of an integer ord).
inline std::string rankSql(const std::string& ord) {
    const std::string block = "((" + ord + ") + 2147483648) / 64";
    return "(1 + COALESCE((SELECT SUM(b.n) FROM score_blocks b WHERE b.block < " + block +
           "), 0) + COALESCE((SELECT SUM(c.n) FROM score_counts c WHERE c.ord >= " + block +
           " * 64 - 2147483648 AND c.ord < (" + ord + ")), 0))";
}

/// Fills score_blocks from score_counts when a store made before the blocks has none yet.
inline const char* kFillBlocks =
    "INSERT INTO score_blocks(block, n) SELECT (ord + 2147483648) / 64, SUM(n) FROM score_counts"
    " WHERE NOT EXISTS (SELECT 1 FROM score_blocks) GROUP BY (ord + 2147483648) / 64";

}  // namespace server
