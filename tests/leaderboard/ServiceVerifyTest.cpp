// A rise on the board stands on a win the service has played again: the records a submission
// carries are stored before the reply, played by the verifiers and counted only when they win
// at the level the player is at. Everything else raises nothing and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"
#include "game/ranking/WinRecordStore.h"
#include "leaderboard/Service.h"
#include "leaderboard/SolverRecords.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Reply;
using lbtest::Service;
using leaderboard::LevelSet;

namespace {

// The order of the pairs matters: two tests edit the tail by position, so --registrations-per-hour
// and --min-level-seconds must stay the last four entries, in that order. Options in `more` go
// after them, which is why a test that edits the tail passes none.
std::vector<std::string> args(const lbtest::TempDir& dir, std::vector<std::string> more = {}) {
    std::vector<std::string> a = {"--data", (dir.path / "data").string(), "--player-rate", "0", "--address-rate", "0",
                                  "--registrations-per-hour", "0", "--min-level-seconds", "0"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

json formWith(int level, const std::vector<replay::WinRecord>& records) {
    json form = lbtest::form("Ann", level);
    form["records"] = json::array();
    for (const auto& r : records) form["records"].push_back(json::parse(lbtest::recordText(r)));
    return form;
}

/// The player's records by id once none of `ids` is pending any more (or the time is up).
std::map<std::string, json> settled(const Service& service, const Player& p, const std::vector<std::string>& ids,
                                    std::chrono::seconds patience = std::chrono::seconds(60)) {
    // Polls every 50 ms. A reply other than 200 counts as no records and is asked for again.
    // Running out of time is not reported here: the last map seen is returned, and the caller's
    // checks fail on the status that is still pending or absent.
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const Reply r = service.request("GET", "/v1/players/" + p.id + "/records", "", p.token);
        std::map<std::string, json> byId;
        const json answer = r.status == 200 ? r.parsed() : json::object();
        if (answer.contains("records"))
            for (const json& rec : answer["records"]) byId[rec["id"].get<std::string>()] = rec;
        bool done = true;
        // The count() test comes before byId[id], so a record not listed yet means "not done" and
        // operator[] adds no empty entry for it. Records outside `ids` are not waited for, even
        // when they are pending.
        for (const auto& id : ids) done = done && byId.count(id) && byId[id]["status"] != "pending";
        if (done || std::chrono::steady_clock::now() > until) return byId;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// -1 means that the service shows no such player, which is different from level 0. A player whose
// form was taken but whose records were refused reads 0; one whose forms were all turned away
// reads -1.
int levelOf(const Service& service, const Player& p) {
    const Reply r = service.get("/v1/players/" + p.id);
    return r.status == 200 ? r.parsed()["l"].get<int>() : -1;
}

}  // namespace

TEST(ServiceVerify, AWinPlayedAgainRaisesTheRankOneLevelAtATime) {
    lbtest::TempDir dir;
    Service service(args(dir), dir.path / "requests.log");
    Player p = service.join();
    const auto first = lbtest::solverRecord(LevelSet::Easy, 0, "00000000000000a1");
    const auto second = lbtest::solverRecord(LevelSet::Easy, 1, "00000000000000a2");
    // Index 0 is the first level, so records 0 and 1 together back the claim of level 2. Neither
    // would do alone: the win of index 1 counts only once the player stands at level 1.
    const Reply r = service.submit(p, formWith(2, {first, second}));
    ASSERT_EQ(r.status, 200) << r.body;
    // Acknowledged as stored, not yet as won.
    ASSERT_EQ(r.parsed()["records"].size(), 2u);
    EXPECT_EQ(r.parsed()["records"][0]["status"], "pending");
    EXPECT_EQ(r.parsed()["confirmed"]["l"], 0);

    auto records = settled(service, p, {first.id, second.id});
    EXPECT_EQ(records[first.id]["status"], "accepted") << records[first.id];
    EXPECT_EQ(records[second.id]["status"], "accepted") << records[second.id];
    EXPECT_EQ(levelOf(service, p), 2);

    // Sent again (the game resends what it has not seen answered), a record is answered with
    // what was found and counts once.
    const Reply again = service.submit(p, formWith(2, {second}));
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.parsed()["records"][0]["status"], "accepted");
    EXPECT_EQ(again.parsed()["confirmed"]["l"], 2);
    EXPECT_EQ(levelOf(service, p), 2);
}

TEST(ServiceVerify, AScriptedDesktopWinVerifiesAndRaisesTheRank) {
    lbtest::TempDir dir;
    // The desktop build plays the first level by script and keeps the win's record beside the
    // progress, as a player's game does.
    const std::string game = (dir.path / "game").string();
    // A shell runs this line: the leading assignment sets the variable for the game alone, and the
    // single quotes keep paths with spaces whole. Leak detection is off because a leak report at
    // exit would give a non-zero status and fail the check below, even after a win.
    const std::string run = std::string("ASAN_OPTIONS=detect_leaks=0 '") + GETAWAY_BINARY +
                            "' --headless --seed 3 --script '" + GETAWAY_ASSETS_DIR +
                            "/scripts/first_level_win.gscript' --data-dir '" + game + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    std::vector<WinRecordStore::Kept> kept;
    {
        // The log is declared before the store that is built on it, so it is destroyed after it.
        // The block closes the game's database once the kept records have been read.
        engine::Log log;
        log.setEcho(false);
        engine::SqliteSettings store(game + "/settings.db", log);
        kept = WinRecordStore::kept(store);
    }
    ASSERT_EQ(kept.size(), 1u);

    Service service(args(dir), dir.path / "requests.log");
    Player p = service.join();
    json form = lbtest::form("Ann", 1);
    // The kept text goes in as the game wrote it, parsed only so that it can sit in the form's
    // array. This covers the game's own recording as well as the solver's records used elsewhere.
    form["records"] = json::array({json::parse(kept[0].text)});
    const Reply r = service.submit(p, form);
    ASSERT_EQ(r.status, 200) << r.body;
    auto records = settled(service, p, {kept[0].id});
    EXPECT_EQ(records[kept[0].id]["status"], "accepted") << records[kept[0].id];
    EXPECT_EQ(levelOf(service, p), 1);
}

TEST(ServiceVerify, WhatIsNotAWinAtThePlayersLevelRaisesNothingAndSaysWhy) {
    lbtest::TempDir dir;
    Service service(args(dir), dir.path / "requests.log");
    auto lost = lbtest::solverRecord(LevelSet::Easy, 0, "00000000000000b1");
    lost.frames.resize(lost.frames.size() / 2);  // the runners never arrive
    auto otherData = lbtest::solverRecord(LevelSet::Easy, 0, "00000000000000b3");
    // Only the hash is changed. The inputs would still win the shipped level, so the refusal can
    // come only from the mismatch of level data.
    otherData.levelData = "0123456789abcdef";
    // The format is changed in the JSON, after the record has been written out, so the rest of the
    // record stays well formed.
    auto badFormat = json::parse(lbtest::recordText(lbtest::solverRecord(LevelSet::Easy, 0, "00000000000000b4")));
    badFormat["format"] = 99;
    struct Case {
        const char* label;
        json record;
        const char* reason;
    } cases[] = {
        {"inputs changed to lose", json::parse(lbtest::recordText(lost)), "lost"},
        {"a win of another level", json::parse(lbtest::recordText(lbtest::solverRecord(LevelSet::Easy, 1, "00000000000000b2"))),
         "not_next_level"},
        {"made on other level data", json::parse(lbtest::recordText(otherData)), "update_game"},
        {"another format", badFormat, "malformed"},
    };
    for (const Case& c : cases) {
        // Each case gets a new player at level 0, so that no earlier case decides which level
        // comes next. For that player the win of index 1 is a level too far and gives
        // not_next_level, though the win itself is real.
        Player p = service.join();
        json form = lbtest::form("Ann", 1);
        form["records"] = json::array({c.record});
        const Reply r = service.submit(p, form);
        // A refused record does not make the request fail: the form is answered with 200, and the
        // refusal is read later from the record's own status and reason.
        ASSERT_EQ(r.status, 200) << c.label << ": " << r.body;
        const std::string id = c.record["id"];
        auto records = settled(service, p, {id});
        EXPECT_EQ(records[id]["status"], "refused") << c.label << ": " << records[id];
        EXPECT_EQ(records[id]["reason"], c.reason) << c.label << ": " << records[id];
        EXPECT_EQ(levelOf(service, p), 0) << c.label;
    }
    // A bare form states a place and backs it with nothing.
    Player bare = service.join();
    const Reply r = service.submit(bare, lbtest::form("Ann", 5));
    ASSERT_EQ(r.status, 200) << r.body;
    // With no record to play there is nothing to wait for, so the reason is already in the reply
    // and settled() is not needed.
    EXPECT_EQ(r.parsed()["reason"], "no_records");
    EXPECT_EQ(r.parsed()["confirmed"]["l"], 0);
    EXPECT_EQ(levelOf(service, bare), 0);
}

TEST(ServiceVerify, TheRateRuleHoldsOverTimeNotPerRequest) {
    lbtest::TempDir dir;
    // The shipped table of play times: the first three levels may come at once, each one after
    // that no sooner than its fastest known win.
    std::vector<std::string> a = args(dir);
    // Drops --min-level-seconds and its 0, the last two entries of args(). With --unverified-forms
    // a bare form can raise the level, so this part tests the rate rule without any verifying.
    a.erase(a.end() - 2, a.end());  // back to the default rate rule
    a.push_back("--unverified-forms");
    Service service(a, dir.path / "requests.log");

    // The split jump: 3, 6, 9 ... 20, each a small step, back to back.
    Player p = service.join();
    EXPECT_EQ(service.submit(p, lbtest::form("Ann", 3)).status, 200);
    // Sends 6, 9, 12, 15 and 18. The form for 3 has used up the levels that may come at once, so
    // each of these is refused and the player is still at 3 at the end, however small the single
    // steps look.
    for (int level = 6; level <= 20; level += 3) {
        const Reply r = service.submit(p, lbtest::form("Ann", level));
        EXPECT_EQ(r.status, 422) << level << ": " << r.body;
        EXPECT_EQ(r.parsed().value("error", ""), "too_fast") << level;
    }
    // Changing to the other set is held to the same rule, even with a stated level of 0.
    const Reply last = service.submit(p, lbtest::form("Ann", 0, "HARD"));
    EXPECT_EQ(last.status, 422);
    EXPECT_EQ(levelOf(service, p), 3);

    // Genuine wins are held to it too: five at once, the last two wait their time (ten minutes
    // a level here, so that no machine is slow enough to see that time pass).
    lbtest::TempDir slowDir;
    // The second service needs its own data directory, since the first one is still running on
    // `dir`.
    std::vector<std::string> slow = args(slowDir);
    // The last entry is the value of --min-level-seconds, as args() was given nothing to append.
    slow.back() = "600";
    Service patient(slow, slowDir.path / "requests.log");
    Player q = patient.join();
    std::vector<replay::WinRecord> wins;
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        // The 15 characters and one digit make a 16-character id like the others here. That holds
        // for i up to 9.
        wins.push_back(lbtest::solverRecord(LevelSet::Easy, i, "00000000000000c" + std::to_string(i)));
        ids.push_back(wins.back().id);
    }
    ASSERT_EQ(patient.submit(q, formWith(5, wins)).status, 200);
    // Waits for the first three only. The other two stay pending for ten minutes, so naming them
    // would use up the whole 60 seconds of patience. Their status is read below from the same
    // answer.
    auto records = settled(patient, q, {ids[0], ids[1], ids[2]});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(records[ids[i]]["status"], "accepted") << records[ids[i]];
    EXPECT_EQ(records[ids[3]]["status"], "pending");
    EXPECT_EQ(records[ids[4]]["status"], "pending");
    EXPECT_EQ(levelOf(patient, q), 3);
}

TEST(ServiceVerify, DuplicateKeysAndUnknownFramingsAreRefused) {
    lbtest::TempDir dir;
    Service service(args(dir, {"--unverified-forms"}), dir.path / "requests.log");
    Player p = service.join();
    // The bodies are raw text because a json object holds one value per key and would lose the
    // repeat before sending. The first repeats a key at the top level, the second inside a record,
    // so a check of the outer object alone would not be enough.
    const std::vector<std::string> duplicated = {
        R"({"n":"Ann","l":1,"s":"EASY","w":0,"l":20})",
        R"({"n":"Ann","l":1,"s":"EASY","w":0,"records":[{"id":"00000000000000d1","id":"00000000000000d2"}]})",
    };
    for (const std::string& body : duplicated) {
        const Reply r = service.request("POST", "/v1/players/" + p.id + "/progress", body, p.token);
        EXPECT_EQ(r.status, 400) << body << ": " << r.body;
        EXPECT_EQ(r.parsed().value("error", ""), "bad_json") << body;
    }
    // Neither body was taken even in part: the player is not shown at all, rather than shown at
    // level 1 or 20.
    EXPECT_EQ(levelOf(service, p), -1);

    const std::string get = "GET /v1/health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n";
    EXPECT_NE(service.raw(get).find(" 400 "), std::string::npos);
    // The token is valid and the chunked body is a complete, empty one, which leaves the gzip
    // coding as the reason for the 400. Ending the list with chunked does not make it acceptable.
    const std::string post = "POST /v1/players/" + p.id + "/progress HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                             p.token + "\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n";
    EXPECT_NE(service.raw(post).find(" 400 "), std::string::npos);
    // Chunked alone is read as it always was.
    const std::string body = lbtest::form("Ann", 1).dump();
    char size[16];
    // A chunk's size is written in hexadecimal without a prefix and counts the bytes of the body:
    // 60 bytes give "3c". The chunk of size 0 after the body ends the message.
    std::snprintf(size, sizeof size, "%zx", body.size());
    const std::string chunked = "POST /v1/players/" + p.id + "/progress HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                                p.token + "\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\n" +
                                body + "\r\n0\r\n\r\n";
    EXPECT_NE(service.raw(chunked).find(" 200 "), std::string::npos);
    EXPECT_EQ(levelOf(service, p), 1);
}

TEST(ServiceVerify, RegistrationsAreLimitedPerAddress) {
    lbtest::TempDir dir;
    std::vector<std::string> a = args(dir);
    // Takes out --registrations-per-hour and its 0, the third and fourth entries from the end, and
    // leaves --min-level-seconds in place.
    a.erase(a.end() - 4, a.end() - 2);  // the registration limit given below
    a.insert(a.end(), {"--registrations-per-hour", "6"});
    Service service(a, dir.path / "requests.log");
    // Posts directly, since the status of each registration is what is tested. Six an hour does
    // not mean six at once: two pass back to back and the third is refused.
    EXPECT_EQ(service.request("POST", "/v1/players").status, 201);
    EXPECT_EQ(service.request("POST", "/v1/players").status, 201);
    const Reply r = service.request("POST", "/v1/players");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.parsed().value("error", ""), "too_many_registrations");
    // A missing Retry-After is read as 0, so it fails this check instead of making std::stoi throw
    // on an empty string.
    EXPECT_GE(std::stoi(r.retryAfter.empty() ? "0" : r.retryAfter), 60);
}

TEST(ServiceVerify, AFloodIsShedAndNothingAcknowledgedIsLost) {
    lbtest::TempDir dir;
    // One verifier, slowed by 150 ms, with room for four waiting records: sixteen quick
    // submissions arrive faster than they are played, so some must be shed.
    Service service(args(dir, {"--max-waiting-records", "4", "--verify-delay-ms", "150", "--verifiers", "1"}),
                    dir.path / "requests.log");
    // Every player sends the same record under the same id. Each one who gets a 200 must still
    // have it accepted, so an id has to be unique within a player's records, not across the
    // service.
    const auto win = lbtest::solverRecord(LevelSet::Easy, 0, "00000000000000e0");
    std::vector<std::pair<Player, std::string>> acknowledged;
    int shed = 0;
    for (int i = 0; i < 16; ++i) {
        Player p = service.join();
        const Reply r = service.submit(p, formWith(1, {win}));
        if (r.status == 503) {
            ++shed;
            EXPECT_EQ(r.parsed().value("error", ""), "verification_busy");
            EXPECT_FALSE(r.retryAfter.empty());
            // A shed player is not followed further. The promise under test covers only
            // submissions answered with 200.
            continue;
        }
        ASSERT_EQ(r.status, 200) << r.body;
        acknowledged.emplace_back(p, win.id);
    }
    EXPECT_GT(shed, 0);
    // The queue alone holds four, so at least that many must have been acknowledged before the
    // first is shed.
    EXPECT_GE(acknowledged.size(), 4u);
    for (const auto& [p, id] : acknowledged) {
        auto records = settled(service, p, {id});
        EXPECT_EQ(records[id]["status"], "accepted") << records[id];
        EXPECT_EQ(levelOf(service, p), 1);
    }
}
