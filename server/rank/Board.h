#pragma once
// The leaderboard's operations, free of HTTP: registering a player, taking a submission, and
// the reads (a player's row, pages of the board, the rows around a player). Writes go through
// the group-commit queue and report after their commit; reads use the calling thread's reader.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/leaderboard/Progress.h"
#include "server/rank/PlayTimes.h"
#include "server/store/Store.h"
#include "server/store/VerifyQueue.h"
#include "server/store/WriteQueue.h"

namespace server {

/// A refusal: the HTTP status, a stable code for programs and a sentence for people.
struct Failure {
    int status;
    std::string code;
    std::string message;
};

struct Rules {
    /// The rate rule: a player's whole rise since registering may not come sooner than playing
    /// the levels on the way at their quickest, beyond the first `riseBurst` levels (a player
    /// may have won those before registering). Empty: no rate rule.
    std::optional<PlayTimes> times = PlayTimes::uniform(3000);
    int64_t riseBurst = 3;
    /// Tests and benchmarks of other parts: a bare form's stated place is ranked as it stands
    /// (under the rate rule), as before records were verified. Never for a public service.
    bool trustForms = false;
};

/// What playing a record again found, as the board's rules need it: the level it won.
struct VerifiedWin {
    leaderboard::LevelSet set = leaderboard::LevelSet::Easy;
    int32_t index = 0;
};

/// What a verified win did to the player's place.
struct WinOutcome {
    enum class Kind { Raised, NotNextLevel, TooFast, UnknownPlayer, StoreFailed } kind = Kind::Raised;
    int64_t retryAtMs = 0;  // TooFast: when the rate rule lets the rise through
    std::string reason;
};

struct Submission {
    std::string name;
    leaderboard::Progress progress;  // the place the game states; only trusted forms rank it
    std::vector<NewRecord> records = {};  // each record with its JSON, in the order the game won them
};

/// A page of the board in board order, with cursors to the pages on either side (empty at an end).
struct Page {
    std::vector<Row> rows;
    std::optional<Cursor> next;
    std::optional<Cursor> prev;
};

class Board {
public:
    Board(Store& store, WriteQueue& writes, Rules rules) : store_(store), writes_(writes), rules_(rules) {}

    /// Issues fresh credentials and stores the new player; `done` gets the id and token, or a
    /// failure when the store could not commit.
    void registerPlayer(std::function<void(const std::string& id, const std::string& token)> done,
                        std::function<void(Failure)> failed);
    /// Checks the token (here, before anything is queued) and the rules (in the write), stores
    /// the name and raises the best progress (never lowers it); `done` gets the player's row as
    /// committed, ranked in the same transaction. Nothing changes on a refusal. Throws when the
    /// token cannot be looked up.
    void submit(const std::string& id, const std::string& token, Submission s, std::function<void(Row)> done,
                std::function<void(Failure)> failed);

    /// After a record of player `id` was played again and won: raises the player's place by
    /// that one level when it is the level the player is at and the rate rule allows it, in
    /// one write; `done` runs on the write queue's reply thread.
    void applyWin(const std::string& id, VerifiedWin win, std::function<void(WinOutcome)> done);
    /// Checks `token` against player `id` on the calling thread's reader (throws when the
    /// store cannot be read).
    bool tokenMatches(const std::string& id, const std::string& token);

    std::optional<Row> player(const std::string& id);
    Page top(std::optional<Cursor> after, std::optional<Cursor> before, int limit);
    /// Up to `above` rows before the player, the player's row, up to `below` rows after it.
    std::optional<std::vector<Row>> around(const std::string& id, int above, int below);
    int64_t rankedPlayers();
    /// Forgets the calling thread's reader after it failed; the next read opens a new one.
    void dropReader();

private:
    Reader& reader();

    Store& store_;
    WriteQueue& writes_;
    Rules rules_;
};

}  // namespace server
