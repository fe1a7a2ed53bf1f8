/*
 * Keeps the whole board in memory: players in an append-only array, a map from id to array
 * position, and per score a bucket of slots sorted by seq, with the highest score first. Writers
 * take the lock alone, put rows into the buckets and then settle, which rebuilds the two flat
 * arrays that ranks are searched in; readers share the lock. IndexedStore wraps another store
 * around this: it fills the index from a full read, collects the changed rows of each batch, and
 * applies them once the batch has committed. Its readers take board rows from the index and token
 * hashes from the store.
 */
#include "server/rank/RankIndex.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

namespace server {
namespace {

// Packs the 16 hex digits of an id into one integer. Text that does not start with a hex digit
// gives 0, and other malformed text may share a key with a real id, so lookups by outside text
// must compare with idText.
uint64_t idKey(const std::string& id) {
    uint64_t v = 0;
    std::from_chars(id.data(), id.data() + id.size(), v, 16);
    return v;
}

std::string idText(uint64_t key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, key >>= 4) s[std::size_t(i)] = kHex[key & 15];
    return s;
}

// Lets std::lower_bound search slots by a bare seq.
bool bySeq(const auto& slot, int64_t seq) { return slot.seq < seq; }

}  // namespace

// The lock is held over all rows and the settling, so a reader sees either none of the batch or
// all of it, with ranks that match.
void RankIndex::apply(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    std::unique_lock lock(mutex_);
    for (const Row& r : rows) putLocked(r);
    settleLocked();
}

// Adds a player or moves one to a new score. The caller holds the lock alone and must call
// settleLocked before releasing it, as ranks are stale until then. The rank in `row` is ignored,
// because it is worked out on reading.
void RankIndex::putLocked(const Row& row) {
    const uint64_t key = idKey(row.id);
    // The new position is the array's size before the push below. Players are not removed one by
    // one, so positions held in byId_ and in the slots stay valid until replaceWith clears
    // everything.
    auto [it, fresh] = byId_.try_emplace(key, uint32_t(players_.size()));
    if (fresh) {
        players_.push_back(Player{key, row.score, row.seq, row.name});
    } else {
        Player& p = players_[it->second];
        p.name = row.name;
        // Only the name can have changed, so the buckets and the settled ranks stay as they are.
        if (p.score == row.score && p.seq == row.seq) return;
        auto bucket = byScore_.find(p.score);
        auto& slots = bucket->second;
        // The old slot is found through the old score and seq, so it must go before p is
        // overwritten.
        auto at = std::lower_bound(slots.begin(), slots.end(), p.seq, bySeq<Slot>);
        if (at != slots.end() && at->player == it->second) slots.erase(at);
        // An emptied bucket is dropped so that every score in the map has at least one player.
        if (slots.empty()) byScore_.erase(bucket);
        p.score = row.score;
        p.seq = row.seq;
    }
    auto& slots = byScore_[row.score];
    // Arrivals at a score come with the highest seq so far: almost always an append.
    const Slot slot{row.seq, it->second};
    // A row whose seq is lower than the last one's goes in at its sorted place, since the binary
    // searches rely on the order.
    if (slots.empty() || slots.back().seq < row.seq) slots.push_back(slot);
    else slots.insert(std::lower_bound(slots.begin(), slots.end(), row.seq, bySeq<Slot>), slot);
    unsettled_ = true;
}

// For each score, counts the players with a better one. Buckets of 2, 1 and 3 players at scores
// 90, 70 and 50 give ahead_ 0, 2 and 3.
void RankIndex::settleLocked() {
    if (!unsettled_) return;
    scores_.clear();
    ahead_.clear();
    int64_t ahead = 0;
    for (const auto& [score, slots] : byScore_) {
        scores_.push_back(score);
        ahead_.push_back(ahead);
        ahead += int64_t(slots.size());
    }
    unsettled_ = false;
}

// Rank is one more than the number of players with a better score, so ties share a rank and the
// next rank skips. With the buckets 90, 70 and 50 of 2, 1 and 3 players, 70 ranks 3 and 50 ranks
// 4. A score nobody holds gets the rank it would have: 60 gives 4, and 10, below them all, gives 1
// + 3 + 3 = 7. An empty board gives 1.
int64_t RankIndex::rankOf(int64_t score) const {
    auto it = std::lower_bound(scores_.begin(), scores_.end(), score, std::greater<int64_t>());
    if (it == scores_.end()) return 1 + (ahead_.empty() ? 0 : ahead_.back() + int64_t(byScore_.rbegin()->second.size()));
    return 1 + ahead_[std::size_t(it - scores_.begin())];
}

Row RankIndex::rowOf(uint32_t player) const {
    const Player& p = players_[player];
    return Row{idText(p.id), p.name, p.score, p.seq, rankOf(p.score)};
}

std::optional<Row> RankIndex::player(const std::string& id) const {
    std::shared_lock lock(mutex_);
    auto it = byId_.find(idKey(id));
    // Only the exact stored spelling matches: "ff" has the key 255, whose text is padded with
    // zeros to 16 digits, so it is refused.
    if (it == byId_.end() || idText(it->first) != id) return std::nullopt;
    return rowOf(it->second);
}

std::vector<Row> RankIndex::after(std::optional<Cursor> from, int limit) const {
    std::shared_lock lock(mutex_);
    std::vector<Row> out;
    out.reserve(std::size_t(std::max(0, limit)));
    // Scores descend, so lower_bound gives the cursor's own bucket or, if no one holds that score
    // now, the next lower one, read from its start.
    auto bucket = from ? byScore_.lower_bound(from->score) : byScore_.begin();
    std::size_t i = 0;
    if (from && bucket != byScore_.end() && bucket->first == from->score) {
        const auto& slots = bucket->second;
        // upper_bound steps past the cursor's seq, so the row the cursor names is not returned
        // again.
        i = std::size_t(std::upper_bound(slots.begin(), slots.end(), from->seq,
                                         [](int64_t seq, const Slot& s) { return seq < s.seq; }) -
                        slots.begin());
    }
    // The offset i applies to the first bucket only and returns to 0 for those that follow.
    for (; bucket != byScore_.end() && int(out.size()) < limit; ++bucket, i = 0) {
        const int64_t rank = rankOf(bucket->first);
        for (; i < bucket->second.size() && int(out.size()) < limit; ++i) {
            Row r = rowOf(bucket->second[i].player);
            r.rank = rank;
            out.push_back(std::move(r));
        }
    }
    return out;
}

// Walks from the cursor towards the top, so the nearest row comes first and the result is in
// reverse board order.
std::vector<Row> RankIndex::before(const Cursor& from, int limit) const {
    std::shared_lock lock(mutex_);
    std::vector<Row> out;
    out.reserve(std::size_t(std::max(0, limit)));
    // The first bucket at or below the cursor's score; rows before the cursor are in it (below
    // the cursor's seq) and in every bucket above it.
    auto bucket = byScore_.lower_bound(from.score);
    std::size_t end = 0;  // slots [0, end) of the current bucket come before the cursor
    if (bucket != byScore_.end() && bucket->first == from.score) {
        const auto& slots = bucket->second;
        end = std::size_t(std::lower_bound(slots.begin(), slots.end(), from.seq, bySeq<Slot>) - slots.begin());
    } else if (bucket != byScore_.begin()) {
        // No bucket has the cursor's score, so the rows before it begin at the end of the next
        // higher bucket.
        --bucket;
        end = bucket->second.size();
    } else {
        return out;
    }
    for (;;) {
        const int64_t rank = rankOf(bucket->first);
        // Counting down with `end` as an exclusive bound reads slot end - 1 and copes with an
        // empty range, as when the cursor is at the first slot of its bucket.
        for (; end > 0 && int(out.size()) < limit; --end) {
            Row r = rowOf(bucket->second[end - 1].player);
            r.rank = rank;
            out.push_back(std::move(r));
        }
        if (int(out.size()) >= limit || bucket == byScore_.begin()) break;
        --bucket;
        end = bucket->second.size();
    }
    return out;
}

int64_t RankIndex::rankedPlayers() const {
    std::shared_lock lock(mutex_);
    return int64_t(players_.size());
}

void RankIndex::loadFrom(Reader& reader) {
    replaceWith([&reader](const std::function<void(const Row&)>& put) {
        std::optional<Cursor> at;
        for (;;) {
            std::vector<Row> page = reader.after(at, 10000);
            for (const Row& r : page) put(r);
            // A short page is the last one. A board of exactly 10000 rows takes a second, empty
            // read, and page.back() is reached only on a full page.
            if (page.size() < 10000) break;
            at = Cursor{page.back().score, page.back().seq};
        }
    });
}

// Empties the index and lets `fill` put rows in one by one. The lock is held throughout, so
// readers wait rather than see a half-filled board, and `fill` must not call this index's own
// locking methods.
void RankIndex::replaceWith(const std::function<void(const std::function<void(const Row&)>&)>& fill) {
    std::unique_lock lock(mutex_);
    players_.clear();
    byId_.clear();
    byScore_.clear();
    fill([this](const Row& r) { putLocked(r); });
    // Set even when `fill` put nothing; otherwise settleLocked would return early and keep the old
    // scores.
    unsettled_ = true;
    settleLocked();
    // Reading the board page by page left much freed memory behind; give it back.
    malloc_trim(0);
}

namespace {

// Refers to the index without owning it, so the index must outlive the reader.
class IndexedReader : public Reader {
public:
    IndexedReader(std::unique_ptr<Reader> store, const RankIndex& index) : store_(std::move(store)), index_(index) {}
    std::optional<Row> player(const std::string& id) override { return index_.player(id); }
    std::optional<std::string> tokenHash(const std::string& id) override { return store_->tokenHash(id); }
    std::vector<Row> after(std::optional<Cursor> from, int limit) override { return index_.after(from, limit); }
    std::vector<Row> before(const Cursor& from, int limit) override { return index_.before(from, limit); }
    int64_t rankedPlayers() override { return index_.rankedPlayers(); }

private:
    std::unique_ptr<Reader> store_;
    const RankIndex& index_;
};

/// Passes a batch's operations on and notes which players end it ranked, so that their rows,
/// as the batch leaves them, can be asked of the store before it commits.
class NotingTxn : public WriteTxn {
public:
    /// Starts an attempt of the batch over `inner` (a retried batch starts over).
    void begin(WriteTxn& inner) {
        inner_ = &inner;
        ranked_.clear();
        touched_.clear();
        rows_.clear();
    }
    std::optional<PlayerState> playerForUpdate(const std::string& id) override {
        auto p = inner_->playerForUpdate(id);
        // Noted here because a batch may change only the name of an already ranked player, and the
        // index needs that row too.
        if (p && p->ranked) ranked_.insert(id);
        return p;
    }
    void insertPlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) override {
        inner_->insertPlayer(id, tokenHash, nowMs);
    }
    void setName(const std::string& id, const std::string& name) override {
        inner_->setName(id, name);
        touched_.insert(id);
    }
    void setScore(const std::string& id, std::optional<int64_t> from, int64_t score, int64_t nowMs) override {
        inner_->setScore(id, from, score, nowMs);
        ranked_.insert(id);
        touched_.insert(id);
    }
    void rowAfterBatch(const std::string& id, Row* row) override { inner_->rowAfterBatch(id, row); }

    /// Asks for the rows of the ranked players the attempt changed; the store fills them
    /// before it commits.
    void askForRows() {
        rows_.reserve(touched_.size());  // no reallocation: the store keeps pointers to them
        for (const std::string& id : touched_)
            if (ranked_.count(id)) {
                rows_.emplace_back();
                inner_->rowAfterBatch(id, &rows_.back());
            }
    }
    const std::vector<Row>& rows() const { return rows_; }

private:
    WriteTxn* inner_ = nullptr;
    std::set<std::string> ranked_, touched_;
    std::vector<Row> rows_;
};

class IndexedStore : public Store {
public:
    explicit IndexedStore(std::unique_ptr<Store> store) : store_(std::move(store)) {
        auto reader = store_->openReader();
        index_.loadFrom(*reader);
    }
    int writers() const override { return store_->writers(); }
    void writeBatch(int writer, const std::vector<std::string>& lockIds,
                    const std::function<void(WriteTxn&)>& body) override {
        // Declared outside the callback because the rows are read after writeBatch returns, when
        // the store has filled them.
        NotingTxn noting;
        store_->writeBatch(writer, lockIds, [&](WriteTxn& txn) {
            noting.begin(txn);
            body(noting);
            noting.askForRows();
        });
        // Committed (a failed batch throws past this): the index follows before any reply of
        // the batch goes out.
        index_.apply(noting.rows());
    }
    std::unique_ptr<Reader> openReader() override {
        return std::make_unique<IndexedReader>(store_->openReader(), index_);
    }
    const char* kind() const override { return store_->kind(); }
    // Seeded players do not pass through writeBatch here, so the index is rebuilt from a full
    // read.
    bool seedSynthetic(int64_t n) override {
        if (!store_->seedSynthetic(n)) return false;
        auto reader = store_->openReader();
        index_.loadFrom(*reader);
        return true;
    }
    std::optional<LogStats> logStats() const override { return store_->logStats(); }

private:
    std::unique_ptr<Store> store_;
    RankIndex index_;
};

}  // namespace

std::unique_ptr<Reader> indexedReader(std::unique_ptr<Reader> store, const RankIndex& index) {
    return std::make_unique<IndexedReader>(std::move(store), index);
}

std::unique_ptr<Store> withRankIndex(std::unique_ptr<Store> store) { return std::make_unique<IndexedStore>(std::move(store)); }

}  // namespace server
