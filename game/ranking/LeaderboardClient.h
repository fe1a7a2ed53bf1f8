#pragma once
// The game's side of the leaderboard service: the player's credentials (registered once per
// install, kept in the settings store), the submission of the player's progress, and the reads
// that fill the popup. Requests run off the main thread; every callback runs on the main thread
// between frames, and only when the service answered: with no answer the popup's watchdog
// speaks. The token goes into request headers only, never into the log, the trace or events.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "game/ranking/RankItemModel.h"

namespace engine {
class Runtime;
}

/// What the popup shows from one answer of the service.
struct LeaderboardView {
    /// The player's position; empty while the player is not on the board.
    std::optional<int32_t> ownRank;
    /// The top rows, then the rows around the player not among them, in board order.
    std::vector<RankItemModel> rows;
    /// The service refused a record as made on other level data: the player should update.
    bool updateGame = false;
};

class LeaderboardClient {
public:
    using Done = std::function<void(const LeaderboardView&)>;

    /// Rows read from the top of the board, and around the player on either side.
    static constexpr int kTopRows = 50;
    static constexpr int kAroundRows = 5;
    /// Each request's time-out, well inside the popup's 15 s watchdog.
    static constexpr int kRequestTimeoutMs = 6000;

    /// The runtime's client (made on first use).
    static LeaderboardClient& of(engine::Runtime& rt);

    /// Whether the build or the command line names a service.
    bool configured(engine::Runtime& rt) const;
    /// The stored user id ("" before the first registration).
    std::string storedUserId(engine::Runtime& rt) const;
    /// Registers this install when it has no credentials yet; nothing to wait for.
    void registerEarly(engine::Runtime& rt);
    /// Sends the submission form (the popup builds it) with the kept records of wins not yet
    /// acknowledged (WinRecordStore), then reads the board. Records the answer accepts or refuses
    /// are dropped; the rest stay kept for the next submission.
    void submitProgress(engine::Runtime& rt, engine::Json form, Done done);
    /// Reads the board and the player's place on it.
    void readBoard(engine::Runtime& rt, Done done);

private:
    struct Credentials {
        std::string id, token;
    };
    void withCredentials(engine::Runtime& rt, std::function<void(const Credentials&)> then);
    void submitWith(engine::Runtime& rt, const Credentials& c, const engine::Json& form, Done done, bool retried);
    void readWith(engine::Runtime& rt, const std::string& id, Done done);

    bool registering_ = false;
    std::vector<std::function<void(const Credentials&)>> waiting_;
};
