#pragma once
// The durable home of the players and the rank index over them. Two kinds of access: a write
// batch (one transaction that many requests share, acknowledged only after its commit) on one of
// the store's writer connections, and a reader (one per serving thread). The rank index is a table of player counts per score, kept
// in the same transactions as the players, so a rank is one sum over the scores above and never
// a count over the players ahead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/leaderboard/Progress.h"

namespace server {

/// One ranked player as the board lists it.
struct Row {
    std::string id;
    std::string name;
    int64_t score = 0;
    int64_t seq = 0;  // order of reaching `score`: lower reached it first
    int64_t rank = 0;  // 1 + players with a higher score
};

/// A place in the board's order: (score descending, seq ascending).
struct Cursor {
    int64_t score = 0;
    int64_t seq = 0;
};

/// What a write needs to know about a player before it changes anything.
struct PlayerState {
    bool ranked = false;
    int64_t score = 0;
    std::string name;
    int64_t lastRaiseMs = 0;  // when the score last rose (or the player registered)
    int64_t createdMs = 0;  // when the player registered: the rate rule counts from here
};

/// Operations inside an open write batch, all on the batch's writer thread. A store may hold
/// the changes back and apply them together at the end of the batch; each call sees the ones
/// before it.
class WriteTxn {
public:
    virtual ~WriteTxn() = default;
    /// The player, locked against other writers until the batch ends.
    virtual std::optional<PlayerState> playerForUpdate(const std::string& id) = 0;
    virtual void insertPlayer(const std::string& id, const std::string& tokenHash, int64_t nowMs) = 0;
    virtual void setName(const std::string& id, const std::string& name) = 0;
    /// Moves the player to `score` (first time when `from` is empty); `seq` orders the arrival.
    virtual void setScore(const std::string& id, std::optional<int64_t> from, int64_t score, int64_t nowMs) = 0;
    /// Asks for the player's row, ranked, as this whole batch leaves it (a later request of the
    /// same batch may have changed it again): written to `*row` inside the transaction, before
    /// it commits, so a reply needs no read of its own.
    virtual void rowAfterBatch(const std::string& id, Row* row) = 0;
};

/// Reads of one serving thread; each call sees one consistent state of the store.
class Reader {
public:
    virtual ~Reader() = default;
    virtual std::optional<Row> player(const std::string& id) = 0;
    /// The stored hash of the player's token (registered players, ranked or not). Tokens never
    /// change, so a write may check one before it is queued.
    virtual std::optional<std::string> tokenHash(const std::string& id) = 0;
    /// Up to `limit` rows after `from` in board order (from the top when empty).
    virtual std::vector<Row> after(std::optional<Cursor> from, int limit) = 0;
    /// Up to `limit` rows before `from`, nearest first.
    virtual std::vector<Row> before(const Cursor& from, int limit) = 0;
    virtual int64_t rankedPlayers() = 0;
};

/// The embedded store's write-ahead log: how often its pages went back into the database.
struct LogStats {
    int64_t checkpoints = 0;  // checkpoints that copied at least one page
    int64_t pagesCopied = 0;  // log pages copied back into the database file
    int64_t pagesCopiedBeside = 0;  // of those, copied by the checkpointer while the writer went on
    int64_t restarts = 0;  // times the log was emptied so that it starts over
    int64_t largestLogPages = 0;  // the most pages the log held after a commit
};

/// How large the embedded store lets its log grow. A commit that leaves the log past
/// `restartBytes` empties it before the writer's next batch, so the log stays within one batch
/// of that; `limitBytes` is the bound it must never reach.
struct LogLimits {
    int64_t restartBytes = int64_t(16) << 20;
    int64_t limitBytes = int64_t(256) << 20;
};

/// The board changes one committed batch made: every ranked player it changed, as the batch
/// left them (`rank` unused), under the version the batch committed as.
struct BoardChange {
    int64_t version = 0;
    std::vector<Row> rows;
};

/// What a shared store's change log holds after a version: the latest committed version and
/// the batches after the one asked for, oldest first.
struct ChangesSince {
    int64_t latest = 0;
    std::vector<BoardChange> batches;
};

/// The ordered log of board changes a store shared by several instances keeps, so that each
/// instance can hold the board in memory. Committed versions are 1, 2, ... with no gap; a
/// version without rows (a bulk change such as seeding) means "read the whole board again".
/// One thread at a time per object.
class ChangeLog {
public:
    virtual ~ChangeLog() = default;
    /// Passes every ranked player of one committed state to `each`; returns that state's version.
    virtual int64_t snapshot(const std::function<void(const Row&)>& each) = 0;
    /// The batches committed after `version`.
    virtual ChangesSince since(int64_t version) = 0;
    /// Forgets the batches older than the latest `keep` versions.
    virtual void trim(int64_t keep) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    /// How many batches may run at once, each on a writer connection of its own.
    virtual int writers() const = 0;
    /// Runs `body` in one transaction on writer connection `writer` (0 <= writer < writers())
    /// and commits it durably; retries the whole body when the database asks for it (a
    /// deadlock between instances). `lockIds` are the players the body may change: a store
    /// may lock them all up front, in one order every writer follows. Throws when the batch
    /// could not be committed: then nothing of it is stored.
    virtual void writeBatch(int writer, const std::vector<std::string>& lockIds,
                            const std::function<void(WriteTxn&)>& body) = 0;
    /// A reader for the calling thread.
    virtual std::unique_ptr<Reader> openReader() = 0;
    virtual const char* kind() const = 0;
    /// For benchmarks: when the store holds no player yet, adds `n` made-up ones in bulk (player
    /// i: id "%016x" of i, token "%064x" of i, progress `syntheticProgress(i)`). False, and no
    /// change, when players exist.
    virtual bool seedSynthetic(int64_t n) = 0;
    /// What the store's log has done since it opened; empty for a store without one of its own.
    virtual std::optional<LogStats> logStats() const { return std::nullopt; }
    /// A reader of the store's change log, for a store several instances share; none otherwise.
    virtual std::unique_ptr<ChangeLog> openChangeLog() { return nullptr; }
    /// What the last batch committed on `writer` logged in the change log (version 0 when it
    /// logged nothing), so that its own instance can take it without asking the log.
    virtual BoardChange lastLogged(int /*writer*/) const { return {}; }
};

/// The made-up progress of seeded player `i`: spread over the first 50 "HARD" sets.
inline leaderboard::Progress syntheticProgress(int64_t i) {
    return leaderboard::Progress{int32_t((i * 7919) % 50), leaderboard::LevelSet(int32_t((i / 3) % 2)), int32_t(i % 21)};
}

/// The embedded store: `file` in WAL mode, every commit synced.
std::unique_ptr<Store> openSqliteStore(const std::string& file, LogLimits limits = {});
/// The shared store: a PostgreSQL database several instances may serve from, written through
/// `writers` connections.
std::unique_ptr<Store> openPostgresStore(const std::string& url, int writers);

}  // namespace server
