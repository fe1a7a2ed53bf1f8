/*
 * Talks to the leaderboard service over HTTP: it registers the install, submits progress with the
 * kept win records, and reads the board into one view. A submission first obtains credentials,
 * stored or newly registered, then posts, then reads the top rows and the rows around the player.
 * Each step starts in the reply callback of the one before. A request that gets no answer ends the
 * chain without calling `done`, so the caller needs its own timeout. Concurrent callers share one
 * registration through `waiting_` and `registering_`.
 */
#include "game/ranking/LeaderboardClient.h"

#include <algorithm>
#include <memory>

#include "common/leaderboard/Progress.h"
#include "common/leaderboard/WireNames.h"
#include "engine/core/DataFile.h"
#include "engine/core/DataLimits.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpRequests.h"
#include "engine/services/BuildConfig.h"
#include "game/progress/PlayerProfile.h"
#include "game/progress/SettingsKeys.h"
#include "game/ranking/WinRecordStore.h"

namespace {

namespace wire = leaderboard::wire;

// The paths added to this begin with a slash, so trailing slashes are cut to avoid doubling them.
// A setting made only of slashes comes out as "", which `configured` takes as no service.
std::string base(engine::Runtime& rt) {
    std::string url = rt.service<engine::BuildConfig>().leaderboardUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Common start of the requests below; `path` must begin with a slash. Callers add a body and
// headers themselves.
engine::HttpRequest request(engine::Runtime& rt, const char* method, const std::string& path) {
    engine::HttpRequest r;
    r.method = method;
    r.url = base(rt) + path;
    r.timeoutMs = LeaderboardClient::kRequestTimeoutMs;
    return r;
}

/// The parsed JSON object of an answer; an empty object when it is not one.
/// The answer is read as a data file is (bounded in size, depth and fields), so that no reply
/// of a broken or hostile service can stall or crash the game.
engine::Json objectOf(const engine::HttpReply& reply) {
    engine::Json j;
    std::string why;
    // The size test comes first, so an oversized body never reaches the parser. With an empty
    // object as the failure value, callers need only their usual tests for missing keys.
    if (reply.body.size() > engine::limits::kMaxDataFileBytes || !engine::parseDataJson(reply.body, j, why) ||
        !j.is_object())
        return engine::Json::object();
    return j;
}

// Rank, id, name and level must all be present with the right type, or the whole row is refused; a
// number sent as a string fails too. The levels won are optional.
std::optional<RankItemModel> rowOf(const engine::Json& r) {
    if (!r.is_object() || !r.contains(wire::kRank) || !r[wire::kRank].is_number_integer() || !r.contains(wire::kId) ||
        !r[wire::kId].is_string() || !r.contains(wire::kName) || !r[wire::kName].is_string() ||
        !r.contains(wire::kLevel) || !r[wire::kLevel].is_number_integer())
        return std::nullopt;
    RankItemModel m;
    m.rankIndex = int32_t(r[wire::kRank].get<int64_t>());
    m.userId = r[wire::kId].get<std::string>();
    m.userName = r[wire::kName].get<std::string>();
    m.userLevel = int32_t(r[wire::kLevel].get<int64_t>());
    // The levels won the board is ranked by; worked out from the progress when the service
    // does not say (an older one).
    if (r.contains(wire::kLevelsWon) && r[wire::kLevelsWon].is_number_integer()) {
        m.levelsWon = r[wire::kLevelsWon].get<int64_t>();
    } else {
        // A missing or unknown set leaves this empty, which compares unequal to Hard and so adds
        // nothing below.
        const auto set = r.contains(wire::kSet) && r[wire::kSet].is_string()
                             ? leaderboard::parseLevelSet(r[wire::kSet].get<std::string>())
                             : std::nullopt;
        const int64_t w = r.contains(wire::kHardSetsDone) && r[wire::kHardSetsDone].is_number_integer()
                              ? r[wire::kHardSetsDone].get<int64_t>()
                              : 0;
        // A hard set done is worth 40, an "EASY" and a "HARD" set of 20 levels each. One hard set
        // done, now on "HARD" at level 7, gives 40 + 20 + 7 = 67. The clamp turns a negative count
        // into 0 before the multiplication.
        m.levelsWon = std::clamp<int64_t>(w, 0, leaderboard::kHardSetsMax) * 40 +
                      (set == leaderboard::LevelSet::Hard ? 20 : 0) + m.userLevel;
    }
    return m;
}

std::vector<RankItemModel> rowsOf(const engine::Json& j) {
    std::vector<RankItemModel> out;
    if (!j.contains("rows") || !j["rows"].is_array()) return out;
    // A malformed row is left out by itself; the others keep the service's order.
    for (const engine::Json& r : j["rows"])
        if (auto m = rowOf(r)) out.push_back(*m);
    return out;
}

/// The form with the kept records under "records"; a kept text that no longer reads as JSON is
/// dropped from the store.
engine::Json withRecords(engine::Runtime& rt, const engine::Json& form) {
    // Works on a copy because `submitWith` may send the same form a second time after joining
    // afresh.
    engine::Json out = form;
    engine::Json records = engine::Json::array();
    for (const WinRecordStore::Kept& k : WinRecordStore::forSubmission(rt.settings())) {
        engine::Json r;
        std::string why;
        if (!engine::parseDataJson(k.text, r, why) || !r.is_object()) {
            rt.log().error("leaderboard: a kept win record cannot be read (" + engine::oneLine(why) + "); dropped");
            // Left in the store, the unreadable text could fail again at a later submission.
            WinRecordStore::drop(rt.settings(), k.id);
            continue;
        }
        records.push_back(std::move(r));
    }
    if (!records.empty()) out[wire::kRecords] = std::move(records);
    return out;
}

/// Applies the answer for each record: accepted and refused ones are dropped. True when one was
/// refused as made on other level data.
bool applyRecordAnswers(engine::Runtime& rt, const engine::Json& reply) {
    bool updateGame = false;
    if (!reply.contains(wire::kRecords) || !reply[wire::kRecords].is_array()) return false;
    for (const engine::Json& a : reply[wire::kRecords]) {
        // An answer without a readable id or status is passed over, and its record stays in the
        // store. The same happens with a status that is neither accepted nor refused.
        if (!a.is_object() || !a.contains(wire::kRecordId) || !a[wire::kRecordId].is_string() ||
            !a.contains(wire::kStatus) || !a[wire::kStatus].is_string())
            continue;
        const std::string id = a[wire::kRecordId].get<std::string>();
        const std::string status = a[wire::kStatus].get<std::string>();
        if (status == wire::kStatusAccepted) {
            WinRecordStore::drop(rt.settings(), id);
        } else if (status == wire::kStatusRefused) {
            const std::string reason =
                a.contains(wire::kReason) && a[wire::kReason].is_string() ? a[wire::kReason].get<std::string>() : "";
            rt.log().info("leaderboard: a win record was refused (" + (reason.empty() ? "?" : reason) + ")");
            // One such reason is enough: later answers in the same reply cannot clear the flag.
            updateGame = updateGame || reason == wire::kReasonUpdateGame;
            WinRecordStore::drop(rt.settings(), id);
        }
    }
    return updateGame;
}

// Logs only the status and the reply's "error" text, or "?" when the body has none.
void logRefusal(engine::Runtime& rt, const char* what, const engine::HttpReply& reply) {
    const engine::Json j = objectOf(reply);
    rt.log().info(std::string("leaderboard: ") + what + " refused (" + std::to_string(reply.status) + " " +
                  (j.contains("error") && j["error"].is_string() ? j["error"].get<std::string>() : "?") + ")");
}

}  // namespace

LeaderboardClient& LeaderboardClient::of(engine::Runtime& rt) { return rt.service<LeaderboardClient>(); }

// The public calls that send requests test this first, which is why the code below uses the
// HttpRequests pointer without a null test.
bool LeaderboardClient::configured(engine::Runtime& rt) const {
    return !base(rt).empty() && rt.findService<engine::HttpRequests>() != nullptr;
}

std::string LeaderboardClient::storedUserId(engine::Runtime& rt) const {
    return rt.settings().getString(SettingsKeys::kLeaderboardUserId, "");
}

// The empty callback is enough: what counts is that `withCredentials` registers and stores the new
// player. With credentials already stored, no request is sent.
void LeaderboardClient::registerEarly(engine::Runtime& rt) {
    if (!configured(rt)) return;
    withCredentials(rt, [](const Credentials&) {});
}

void LeaderboardClient::withCredentials(engine::Runtime& rt, std::function<void(const Credentials&)> then) {
    engine::Settings& store = rt.settings();
    Credentials c{store.getString(SettingsKeys::kLeaderboardUserId, ""),
                  store.getString(SettingsKeys::kLeaderboardToken, "")};
    // Both halves are needed; an id without its token leads to a new registration. With both
    // stored, `then` runs before this call returns.
    if (!c.id.empty() && !c.token.empty()) return then(c);
    // Queued before the flag is tested, so a second caller during a registration waits for its
    // result and does not create a second player.
    waiting_.push_back(std::move(then));
    if (registering_) return;
    registering_ = true;
    engine::Runtime* runtime = &rt;
    rt.findService<engine::HttpRequests>()->send(request(rt, "POST", "/v1/players"), [this, runtime](const engine::HttpReply& reply) {
        registering_ = false;
        // The flag and the queue are reset before any callback runs, so a callback that calls
        // `withCredentials` again meets a consistent state. The clear is needed because a
        // moved-from vector has no guaranteed content.
        auto waiting = std::move(waiting_);
        waiting_.clear();
        const engine::Json j = objectOf(reply);
        // Anything but a 201 with both strings counts as a failure, and the callbacks taken from
        // the queue are discarded uncalled.
        if (reply.status != 201 || !j.contains("id") || !j["id"].is_string() || !j.contains("token") ||
            !j["token"].is_string()) {
            if (reply.answered()) logRefusal(*runtime, "registering", reply);
            return;  // no answer: the next opening tries again
        }
        Credentials fresh{j["id"].get<std::string>(), j["token"].get<std::string>()};
        engine::Settings& s = runtime->settings();
        s.setString(SettingsKeys::kLeaderboardUserId, fresh.id);
        s.setString(SettingsKeys::kLeaderboardToken, fresh.token);
        // Saved before the callbacks run, so the identity is on record before anything is
        // submitted under it.
        s.save();
        PlayerProfile::userId = fresh.id;
        for (auto& w : waiting) w(fresh);
    });
}

// `rt` is captured by reference and used after this call returns, so the runtime must outlive the
// pending requests.
void LeaderboardClient::submitProgress(engine::Runtime& rt, engine::Json form, Done done) {
    if (!configured(rt)) return;
    withCredentials(rt, [this, &rt, form = std::move(form), done = std::move(done)](const Credentials& c) {
        submitWith(rt, c, form, done, false);
    });
}

void LeaderboardClient::submitWith(engine::Runtime& rt, const Credentials& c, const engine::Json& form, Done done,
                                   bool retried) {
    engine::HttpRequest r = request(rt, "POST", "/v1/players/" + c.id + "/progress");
    // Records are gathered at each sending, so a retry carries what the store holds at that
    // moment.
    r.body = withRecords(rt, form).dump();
    r.headers.push_back("Authorization: Bearer " + c.token);
    engine::Runtime* runtime = &rt;
    rt.findService<engine::HttpRequests>()->send(std::move(r), [this, runtime, c, form, done, retried](const engine::HttpReply& reply) {
        if (!reply.answered()) return;
        // `retried` limits this to one round: a second 401, now with fresh credentials, falls
        // through to the ordinary refusal below.
        if (reply.status == 401 && !retried) {
            // The service no longer knows these credentials (its data was reset): join afresh once.
            logRefusal(*runtime, "the stored player", reply);
            engine::Settings& s = runtime->settings();
            // With the old pair still stored, `withCredentials` would hand it straight back
            // instead of registering.
            s.deleteKey(SettingsKeys::kLeaderboardUserId);
            s.deleteKey(SettingsKeys::kLeaderboardToken);
            PlayerProfile::userId.clear();
            withCredentials(*runtime,
                            [this, runtime, form, done](const Credentials& fresh) { submitWith(*runtime, fresh, form, done, true); });
            return;
        }
        // A refused submission (too fast, too often) still shows the board as it stands.
        bool updateGame = false;
        // Record answers are applied only on success, so a refused submission drops no kept record
        // here.
        if (!reply.ok()) logRefusal(*runtime, "the submission", reply);
        else updateGame = applyRecordAnswers(*runtime, objectOf(reply));
        if (!updateGame) return readWith(*runtime, c.id, done);
        // The view arrives const, so the flag is set on a copy before the caller's `done` sees it.
        readWith(*runtime, c.id, [done](const LeaderboardView& view) {
            LeaderboardView told = view;
            told.updateGame = true;
            done(told);
        });
    });
}

// Reading sends no token and does not register; without a stored id only the top is fetched.
void LeaderboardClient::readBoard(engine::Runtime& rt, Done done) {
    if (!configured(rt)) return;
    readWith(rt, storedUserId(rt), std::move(done));
}

void LeaderboardClient::readWith(engine::Runtime& rt, const std::string& id, Done done) {
    engine::Runtime* runtime = &rt;
    const std::string top = "/v1/top?limit=" + std::to_string(kTopRows);
    rt.findService<engine::HttpRequests>()->send(request(rt, "GET", top), [runtime, id, done](const engine::HttpReply& topReply) {
        if (!topReply.answered()) return;
        // Shared because the second request's callback fills it after this callback has returned.
        auto view = std::make_shared<LeaderboardView>();
        // A refused top leaves the rows empty, yet the player's surroundings are still asked for.
        if (topReply.ok()) view->rows = rowsOf(objectOf(topReply));
        else logRefusal(*runtime, "reading the top", topReply);
        if (id.empty()) return done(*view);
        const std::string around = "/v1/players/" + id + "/around?above=" + std::to_string(kAroundRows) +
                                   "&below=" + std::to_string(kAroundRows);
        runtime->findService<engine::HttpRequests>()->send(
            request(*runtime, "GET", around), [id, done, view](const engine::HttpReply& aroundReply) {
                if (!aroundReply.answered()) return;
                // 404: not on the board yet; the top alone is shown.
                for (const RankItemModel& m : rowsOf(objectOf(aroundReply))) {
                    // The player's rank comes from this second answer, as the player may stand
                    // below the top rows.
                    if (m.userId == id) view->ownRank = m.rankIndex;
                    bool listed = false;
                    // Both answers can hold the same player, so rows are matched by id. If the top
                    // held ranks 1 to 10 and the surroundings 8 to 12, only 11 and 12 would be
                    // appended.
                    for (const RankItemModel& r : view->rows) listed = listed || r.userId == m.userId;
                    if (!listed) view->rows.push_back(m);
                }
                done(*view);
            });
    });
}
