// The game keeps each win's record beside the progress, bounded, sends the kept ones with its
// submission and drops what the service acknowledged: a scripted desktop win verifies, a record
// the service refuses as made on other level data shows the "update the game" line, and without
// a service the records wait.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequests.h"
#include "engine/services/BuildConfig.h"
#include "engine/store/SqliteSettings.h"
#include "game/ranking/WinRecordStore.h"
#include "game/verify/RecordVerifier.h"
#include "shell/AppRoad.h"

namespace {

// Drops both output streams of the command, which leaves its exit status as the only result.
std::string shell(const std::string& command) { return command + " >/dev/null 2>&1"; }

// Runs the real game as a child process and then opens the settings database it left behind, so
// the whole way from the script's input to the stored record is covered.
TEST(ScriptedWin, IsKeptInTheStoreWithTheProgressAndVerifies) {
    // The process id keeps test programs that run at the same time out of each other's folders. A
    // folder left by an earlier process with the same id is removed first, so the game starts
    // without progress.
    const std::string dir = (std::filesystem::temp_directory_path() / ("getaway-kept-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    // The leak check is turned off for the child, since a leak report at exit would change the
    // exit status that is tested below. The quotes keep paths with spaces in one piece.
    const std::string run = std::string("ASAN_OPTIONS=detect_leaks=0 '") + GETAWAY_BINARY + "' --headless --seed 3 --script '" +
                            GETAWAY_ASSETS_DIR + "/scripts/first_level_win.gscript' --data-dir '" + dir + "'";
    ASSERT_EQ(std::system(shell(run).c_str()), 0);
    engine::Log log;
    log.setEcho(false);
    std::vector<WinRecordStore::Kept> kept;
    {
        // The inner block closes the database before the folder is removed at the end of the test.
        engine::SqliteSettings store(dir + "/settings.db", log);
        // Level is an index from 0, so winning the first level leaves 1 here, while the record of
        // that win says 0.
        EXPECT_EQ(store.getInt("Level", 0), 1);
        kept = WinRecordStore::kept(store);
    }
    ASSERT_EQ(kept.size(), 1u);
    std::string error;
    const auto record = replay::parseWinRecord(kept[0].text, error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->id, kept[0].id);
    EXPECT_EQ(record->level, 0);
    EXPECT_EQ(record->set, leaderboard::LevelSet::Easy);
    EXPECT_EQ(record->screenWidth, 540);
    const replay::VerifyResult v = replay::verifyRecord(*record);
    EXPECT_EQ(v.verdict, replay::VerifyVerdict::Won) << v.reason;
    std::filesystem::remove_all(dir);
}

TEST(KeptRecords, AreBoundedInCountAndBytesTheOldestGoingFirst) {
    engine::MemorySettings store;
    // Ids run from 0 to kMaxKept + 7, eight more than fit, so 0 to 7 are pushed out and 8 becomes
    // the oldest.
    for (int i = 0; i < WinRecordStore::kMaxKept + 8; ++i)
        WinRecordStore::keep(store, replay::hex64(uint64_t(i)), "{\"n\":" + std::to_string(i) + "}");
    auto kept = WinRecordStore::kept(store);
    ASSERT_EQ(int(kept.size()), WinRecordStore::kMaxKept);
    EXPECT_EQ(kept.front().id, replay::hex64(8));
    EXPECT_EQ(kept.back().id, replay::hex64(WinRecordStore::kMaxKept + 7));

    // By size: five records of 900 KiB leave room for four; one larger than a record may be is
    // never kept.
    engine::MemorySettings big;
    // 900 KiB are 921600 bytes, below the limit for a single record. Four make 3686400 bytes and
    // five make 4608000, so the bound on the whole store has to lie between these two.
    const std::string text(900u << 10, 'x');
    for (int i = 0; i < 5; ++i) WinRecordStore::keep(big, replay::hex64(uint64_t(i)), text);
    // The oversized record is turned away before it can push out others: the four that were there
    // remain, with id 1 still the oldest.
    WinRecordStore::keep(big, replay::hex64(99), std::string(replay::kMaxRecordBytes + 1, 'x'));
    kept = WinRecordStore::kept(big);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.front().id, replay::hex64(1));
    // A submission carries what fits its bound: one of them.
    EXPECT_EQ(WinRecordStore::forSubmission(big).size(), 1u);
    // These texts are only a few bytes each, so size plays no part in this number as it does in
    // the one above.
    EXPECT_EQ(WinRecordStore::forSubmission(store).size(), 8u);

    WinRecordStore::drop(store, replay::hex64(8));
    EXPECT_EQ(WinRecordStore::kept(store).front().id, replay::hex64(9));
    // An index spoiled by hand reads as far as it makes sense.
    store.setString(WinRecordStore::kIndexKey, "x:1 99:2 3:00000000000000aa 3:dup");
    // The index is a list of slot:id pairs. Slot 3 is given a text here, and only its entry with a
    // full sixteen-digit id comes back. The second entry for the same slot does not yield the
    // record twice.
    store.setString(WinRecordStore::slotKey(3), "{}");
    kept = WinRecordStore::kept(store);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, "00000000000000aa");
}

/// A service that answers every submission with the record answers the test gives.
struct ScriptedService : engine::HttpTransport {
    std::vector<engine::HttpRequest> seen;
    // Asked only for submissions of progress. While it is unset, they are answered with an empty
    // object.
    std::function<std::string(const engine::Json& form)> answer;
    // Calls done before it returns, so a request is answered within the call that starts it and no
    // thread or socket takes part.
    void start(engine::HttpRequest r, std::function<void(engine::HttpReply)> done) override {
        seen.push_back(r);
        engine::HttpReply reply;
        reply.status = 200;
        // A new player is registered with 201, an id and a token of 64 characters. The test for
        // /progress keeps a submission whose path lies under /v1/players from being taken for a
        // registration.
        if (r.method == "POST" && r.url.find("/v1/players") != std::string::npos && r.url.find("/progress") == std::string::npos) {
            reply.status = 201;
            reply.body = R"({"id":"00000000000000a1","token":")" + std::string(64, 'b') + "\"}";
        } else if (r.url.find("/progress") != std::string::npos) {
            engine::Json form;
            std::string why;
            engine::parseDataJson(r.body, form, why);
            reply.body = answer ? answer(form) : "{}";
        } else {
            // Any other request gets a ranking without rows.
            reply.body = R"({"rows":[]})";
        }
        done(reply);
    }
};

class Submission : public AppRoad {
protected:
    // Not owned: the transport belongs to the HttpRequests given to the runtime. It stays null
    // after reachMenu(false), so only tests with a service may use it.
    ScriptedService* service = nullptr;
    // Sets up service, address, progress and three kept records before the first scene is loaded,
    // so that the game starts with all of them in place.
    void reachMenu(bool withService) {
        setUpRun();
        if (withService) {
            auto t = std::make_unique<ScriptedService>();
            // Taken before the move, after which t no longer holds the transport.
            service = t.get();
            rt().setService(std::make_shared<engine::HttpRequests>(std::move(t)));
            // Nothing has to listen at this address, because ScriptedService answers each request
            // itself.
            rt().service<engine::BuildConfig>().leaderboardUrl = "http://127.0.0.1:9";
        } else {
            rt().service<engine::BuildConfig>().leaderboardUrl = "";
        }
        rt().settings().setString("MODE", "EASY");
        rt().settings().setInt("Level", 3);
        for (const char* id : {"00000000000000c1", "00000000000000c2", "00000000000000c3"})
            WinRecordStore::keep(rt().settings(), id, std::string(R"({"format":1,"id":")") + id + "\"}");
        rt().loadSceneNow(getaway::kFirstScene);
        rt().runFrames(1);
        // The consent scene is clicked away if the game starts with it, as the menu comes after
        // it.
        if (rt().sceneName() == "GDPR") {
            click("YesButton");
            click("CloseButton");
        }
        ASSERT_TRUE(runUntilScene("Menu"));
        rt().runFrames(1);
    }
    std::vector<std::string> keptIds() {
        std::vector<std::string> ids;
        for (const auto& k : WinRecordStore::kept(rt().settings())) ids.push_back(k.id);
        return ids;
    }
};

TEST_F(Submission, CarriesTheKeptRecordsAndDropsWhatTheServiceAcknowledged) {
    reachMenu(true);
    std::vector<std::string> sentIds;
    // The lambda holds sentIds by reference and clears it at each submission, so the list shows
    // what the latest one carried.
    service->answer = [&](const engine::Json& form) {
        sentIds.clear();
        if (form.contains("records"))
            for (const auto& r : form["records"]) sentIds.push_back(r.value("id", ""));
        // One answer of each kind: the accepted and the refused record are both settled and leave
        // the store, the pending one stays. The reason update_game is what brings up the message
        // checked below.
        return std::string(R"({"confirmed":{"w":0,"s":"EASY","l":3},"records":[)"
                           R"({"id":"00000000000000c1","status":"accepted"},)"
                           R"({"id":"00000000000000c2","status":"pending"},)"
                           R"({"id":"00000000000000c3","status":"refused","reason":"update_game"}]})");
    };
    click("RankButton");
    rt().runFrames(30);
    EXPECT_EQ(sentIds, (std::vector<std::string>{"00000000000000c1", "00000000000000c2", "00000000000000c3"}));
    EXPECT_EQ(keptIds(), (std::vector<std::string>{"00000000000000c2"})) << "only the pending one waits";
    ASSERT_TRUE(active("NotificationPopup"));
    EXPECT_EQ(textOf("Message"), "Update the game to rank your latest wins.");

    // The pending record goes again with the next opening, though the level has not changed.
    click("MessageOkButton");
    click("RankCloseButton");
    rt().runFrames(30);
    service->answer = [&](const engine::Json& form) {
        sentIds.clear();
        if (form.contains("records"))
            for (const auto& r : form["records"]) sentIds.push_back(r.value("id", ""));
        return std::string(R"({"records":[{"id":"00000000000000c2","status":"accepted"}]})");
    };
    // Level still stands at 3, the value the service has confirmed, so it is the waiting record
    // that gives cause for another submission.
    rt().loadSceneNow("Menu");
    rt().runFrames(2);
    click("RankButton");
    rt().runFrames(30);
    // The first submission left three ids in this list, so finding c2 alone proves that a second
    // one was sent.
    EXPECT_EQ(sentIds, (std::vector<std::string>{"00000000000000c2"}));
    EXPECT_TRUE(keptIds().empty());
}

TEST_F(Submission, WithoutAServiceTheRecordsWait) {
    reachMenu(false);
    click("RankButton");
    rt().runSeconds(16.0);
    EXPECT_TRUE(active("NotificationPopup")) << "the connection message, as before";
    // A record is dropped only on an answer from the service, so with none all three are still
    // there.
    EXPECT_EQ(keptIds().size(), 3u);
}

}  // namespace
