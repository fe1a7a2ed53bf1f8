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
#include "server/store/Store.h"
#include "server/store/WriteQueue.h"

namespace server {

/// A refusal: the HTTP status, a stable code for programs and a sentence for people.
struct Failure {
    int status;
    std::string code;
    std::string message;
};

struct Rules {
    /// The quickest a level can be won, in milliseconds: a score may rise by one level per
    /// this much time since it last rose, plus `riseBurst` levels at once.
    int64_t minLevelMs = 3000;
    int64_t riseBurst = 3;
};

struct Submission {
    std::string name;
    leaderboard::Progress progress;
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
