#include "game/ranking/LeaderboardClient.h"

#include <algorithm>
#include <memory>

#include "common/leaderboard/PlayerName.h"
#include "common/leaderboard/Progress.h"
#include "engine/core/Runtime.h"
#include "engine/net/HttpRequests.h"
#include "engine/services/BuildConfig.h"
#include "game/progress/PlayerProfile.h"
#include "game/progress/SettingsKeys.h"

namespace {

std::string base(engine::Runtime& rt) {
    std::string url = rt.service<engine::BuildConfig>().leaderboardUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

engine::HttpRequest request(engine::Runtime& rt, const char* method, const std::string& path) {
    engine::HttpRequest r;
    r.method = method;
    r.url = base(rt) + path;
    r.timeoutMs = LeaderboardClient::kRequestTimeoutMs;
    return r;
}

/// The parsed JSON object of an answer; an empty object when it is not one.
engine::Json objectOf(const engine::HttpReply& reply) {
    engine::Json j = engine::Json::parse(reply.body, nullptr, false);
    return j.is_object() ? j : engine::Json::object();
}

std::optional<RankItemModel> rowOf(const engine::Json& r) {
    if (!r.is_object() || !r.contains("rank") || !r["rank"].is_number_integer() || !r.contains("id") ||
        !r["id"].is_string() || !r.contains("n") || !r["n"].is_string() || !r.contains("l") ||
        !r["l"].is_number_integer())
        return std::nullopt;
    RankItemModel m;
    m.rankIndex = int32_t(r["rank"].get<int64_t>());
    m.userId = r["id"].get<std::string>();
    m.userName = r["n"].get<std::string>();
    m.userLevel = int32_t(r["l"].get<int64_t>());
    // The levels won the board is ranked by; worked out from the progress when the service
    // does not say (an older one).
    if (r.contains("won") && r["won"].is_number_integer()) {
        m.levelsWon = r["won"].get<int64_t>();
    } else {
        const auto set = r.contains("s") && r["s"].is_string() ? leaderboard::parseLevelSet(r["s"].get<std::string>())
                                                                 : std::nullopt;
        const int64_t w = r.contains("w") && r["w"].is_number_integer() ? r["w"].get<int64_t>() : 0;
        m.levelsWon = std::clamp<int64_t>(w, 0, leaderboard::kHardSetsMax) * 40 +
                      (set == leaderboard::LevelSet::Hard ? 20 : 0) + m.userLevel;
    }
    return m;
}

std::vector<RankItemModel> rowsOf(const engine::Json& j) {
    std::vector<RankItemModel> out;
    if (!j.contains("rows") || !j["rows"].is_array()) return out;
    for (const engine::Json& r : j["rows"])
        if (auto m = rowOf(r)) out.push_back(*m);
    return out;
}

void logRefusal(engine::Runtime& rt, const char* what, const engine::HttpReply& reply) {
    const engine::Json j = objectOf(reply);
    rt.log().info(std::string("leaderboard: ") + what + " refused (" + std::to_string(reply.status) + " " +
                  j.value("error", std::string("?")) + ")");
}

}  // namespace

LeaderboardClient& LeaderboardClient::of(engine::Runtime& rt) { return rt.service<LeaderboardClient>(); }

bool LeaderboardClient::configured(engine::Runtime& rt) const {
    return !base(rt).empty() && rt.findService<engine::HttpRequests>() != nullptr;
}

std::string LeaderboardClient::storedUserId(engine::Runtime& rt) const {
    return rt.settings().getString(SettingsKeys::kLeaderboardUserId, "");
}

void LeaderboardClient::registerEarly(engine::Runtime& rt) {
    if (!configured(rt)) return;
    withCredentials(rt, [](const Credentials&) {});
}

void LeaderboardClient::withCredentials(engine::Runtime& rt, std::function<void(const Credentials&)> then) {
    engine::Settings& store = rt.settings();
    Credentials c{store.getString(SettingsKeys::kLeaderboardUserId, ""),
                  store.getString(SettingsKeys::kLeaderboardToken, "")};
    if (!c.id.empty() && !c.token.empty()) return then(c);
    waiting_.push_back(std::move(then));
    if (registering_) return;
    registering_ = true;
    engine::Runtime* runtime = &rt;
    rt.findService<engine::HttpRequests>()->send(request(rt, "POST", "/v1/players"), [this, runtime](const engine::HttpReply& reply) {
        registering_ = false;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        const engine::Json j = objectOf(reply);
        if (reply.status != 201 || !j.contains("id") || !j["id"].is_string() || !j.contains("token") ||
            !j["token"].is_string()) {
            if (reply.answered()) logRefusal(*runtime, "registering", reply);
            return;  // no answer: the next opening tries again
        }
        Credentials fresh{j["id"].get<std::string>(), j["token"].get<std::string>()};
        engine::Settings& s = runtime->settings();
        s.setString(SettingsKeys::kLeaderboardUserId, fresh.id);
        s.setString(SettingsKeys::kLeaderboardToken, fresh.token);
        s.save();
        PlayerProfile::userId = fresh.id;
        for (auto& w : waiting) w(fresh);
    });
}

void LeaderboardClient::submitProgress(engine::Runtime& rt, Done done) {
    if (!configured(rt)) return;
    withCredentials(rt, [this, &rt, done = std::move(done)](const Credentials& c) { submitWith(rt, c, done, false); });
}

void LeaderboardClient::submitWith(engine::Runtime& rt, const Credentials& c, Done done, bool retried) {
    engine::Settings& store = rt.settings();
    engine::Json form = engine::Json::object();
    form[PlayerProfile::kSubmitNameField] = leaderboard::nameForSubmission(PlayerProfile::GetPlayerName());
    form[PlayerProfile::kSubmitLevelField] = store.getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    form[PlayerProfile::kSubmitSetField] =
        store.getString(SettingsKeys::kMode, SettingsKeys::kModeDefault) == SettingsKeys::kModeHard
            ? SettingsKeys::kModeHard
            : SettingsKeys::kModeEasy;
    form[PlayerProfile::kSubmitHardSetsField] =
        std::max(0, store.getInt(SettingsKeys::kHardSetsDone, SettingsKeys::kHardSetsDoneDefault));
    engine::HttpRequest r = request(rt, "POST", "/v1/players/" + c.id + "/progress");
    r.body = form.dump();
    r.headers.push_back("Authorization: Bearer " + c.token);
    engine::Runtime* runtime = &rt;
    rt.findService<engine::HttpRequests>()->send(std::move(r), [this, runtime, c, done, retried](const engine::HttpReply& reply) {
        if (!reply.answered()) return;
        if (reply.status == 401 && !retried) {
            // The service no longer knows these credentials (its data was reset): join afresh once.
            logRefusal(*runtime, "the stored player", reply);
            engine::Settings& s = runtime->settings();
            s.deleteKey(SettingsKeys::kLeaderboardUserId);
            s.deleteKey(SettingsKeys::kLeaderboardToken);
            PlayerProfile::userId.clear();
            withCredentials(*runtime,
                            [this, runtime, done](const Credentials& fresh) { submitWith(*runtime, fresh, done, true); });
            return;
        }
        // A refused submission (too fast, too often) still shows the board as it stands.
        if (!reply.ok()) logRefusal(*runtime, "the submission", reply);
        readWith(*runtime, c.id, done);
    });
}

void LeaderboardClient::readBoard(engine::Runtime& rt, Done done) {
    if (!configured(rt)) return;
    readWith(rt, storedUserId(rt), std::move(done));
}

void LeaderboardClient::readWith(engine::Runtime& rt, const std::string& id, Done done) {
    engine::Runtime* runtime = &rt;
    const std::string top = "/v1/top?limit=" + std::to_string(kTopRows);
    rt.findService<engine::HttpRequests>()->send(request(rt, "GET", top), [runtime, id, done](const engine::HttpReply& topReply) {
        if (!topReply.answered()) return;
        auto view = std::make_shared<LeaderboardView>();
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
                    if (m.userId == id) view->ownRank = m.rankIndex;
                    bool listed = false;
                    for (const RankItemModel& r : view->rows) listed = listed || r.userId == m.userId;
                    if (!listed) view->rows.push_back(m);
                }
                done(*view);
            });
    });
}
