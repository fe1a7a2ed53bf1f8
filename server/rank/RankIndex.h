#pragma once
// The board's order held in memory: every ranked player by (score descending, seq ascending),
// the players per score and the players ahead of each score. It serves a player's row, pages
// and the rows around a player without a query; the durable store stays the truth and the
// index is filled from it at start and changed after each commit. Many readers, one writer.
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/store/Store.h"

namespace server {

class RankIndex {
public:
    /// Places (or moves) the player of each row at its score and seq, with its name (`rank` is
    /// not read), all at once for readers.
    void apply(const std::vector<Row>& rows);

    std::optional<Row> player(const std::string& id) const;
    /// Up to `limit` rows after `from` in board order (from the top when empty).
    std::vector<Row> after(std::optional<Cursor> from, int limit) const;
    /// Up to `limit` rows before `from`, nearest first.
    std::vector<Row> before(const Cursor& from, int limit) const;
    int64_t rankedPlayers() const;

    /// The whole board of `reader`, read page by page into a fresh index.
    void loadFrom(Reader& reader);
    /// A fresh index of the rows `fill` passes to the function it is given, all at once for readers.
    void replaceWith(const std::function<void(const std::function<void(const Row&)>&)>& fill);

private:
    struct Player {
        uint64_t id;
        int64_t score;
        int64_t seq;
        std::string name;
    };
    struct Slot {
        int64_t seq;
        uint32_t player;
    };
    using Buckets = std::map<int64_t, std::vector<Slot>, std::greater<int64_t>>;  // best score first

    void putLocked(const Row& row);
    void settleLocked();
    Row rowOf(uint32_t player) const;
    int64_t rankOf(int64_t score) const;

    mutable std::shared_mutex mutex_;
    std::vector<Player> players_;
    std::unordered_map<uint64_t, uint32_t> byId_;
    Buckets byScore_;
    std::vector<int64_t> scores_;  // the scores with players, best first
    std::vector<int64_t> ahead_;  // players with a better score than scores_[i]
    bool unsettled_ = false;
};

/// Rows, pages and ranked counts from `index`, token checks from `store`.
std::unique_ptr<Reader> indexedReader(std::unique_ptr<Reader> store, const RankIndex& index);

/// The embedded store with its reads served from a rank index: rows, pages and ranked counts
/// from memory, token checks from the store; the index follows every committed batch.
std::unique_ptr<Store> withRankIndex(std::unique_ptr<Store> store);

}  // namespace server
