// The game against a real leaderboard service on loopback: a fresh install joins once and a
// relaunch is the same player; the popup's answer stops the watchdog and shows the player's rank
// and rows; a renamed player is renamed on the board; a stopped service leaves the popup to its
// 15 s message; and a service that never answers holds up no frame.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/net/HttpRequests.h"
#include "engine/services/BuildConfig.h"
#include "engine/ui/TextInput.h"
#include "game/ranking/RankBasicListAdapter.h"
#include "game/ranking/RankPopup.h"
#include "leaderboard/Service.h"
#include "shell/AppRoad.h"
#include "shell/DrawnTexts.h"

using lbtest::Player;
using lbtest::Service;

namespace {

const char* kMessage = "Check your internet connection and try again!";

/// A port that is listening but never answers: the kernel takes the connection, nobody reads it.
struct SilentServer {
    int fd = -1;
    unsigned port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

class Online : public AppRoad {
protected:
    lbtest::TempDir dir;
    std::unique_ptr<Service> service;
    std::vector<engine::Json> trace;

    void startService(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--data", (dir.path / "board").string(), "--unverified-forms", "--registrations-per-hour", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        service = std::make_unique<Service>(args, dir.path / "service.log");
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(service->port()); }

    /// A launch to the menu with the game pointed at `address`; replies are applied a fixed
    /// number of frames after their request, as in scripted runs.
    void reachMenuWith(const std::string& address, int fixedFrames = engine::HttpRequests::kHeadlessReplyFrames) {
        setUpRun();
        rt().service<engine::BuildConfig>().leaderboardUrl = address;
        rt().findService<engine::HttpRequests>()->setFixedDeliveryFrames(fixedFrames);
        rt().trace().setSink([this](const engine::Json& r) { trace.push_back(r); });
        rt().loadSceneNow(getaway::kFirstScene);
        rt().runFrames(1);
        if (rt().sceneName() == "GDPR") {
            click("YesButton");
            click("CloseButton");
        }
        ASSERT_TRUE(runUntilScene("Menu"));
        rt().runFrames(1);
    }
    engine::HttpRequests& requests() { return *rt().findService<engine::HttpRequests>(); }
    /// Runs frames until every reply so far has been applied (bounded).
    void settle() {
        rt().runFrames(2);  // a request routine sends at the end of the frame it runs in
        for (int i = 0; i < 200 && requests().pending() > 0; ++i) rt().runFrames(1);
        ASSERT_EQ(requests().pending(), 0u);
    }
    std::vector<RankItemModel> rows() {
        auto* list = object("RankList")->getComponent<moon::RankBasicListAdapter>();
        return list && list->Data() ? list->Data()->list() : std::vector<RankItemModel>{};
    }
    std::string storedToken() { return rt().settings().getString("LEADERBOARD_TOKEN", ""); }
};

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST_F(Online, EachRowShowsTheLevelsWonItIsRankedBy) {
    startService({"--min-level-seconds", "0"});
    // Ranked by progress across sets: by their level index alone the rows would read 3, 18, 2.
    Player twice = service->join(), hard = service->join(), easy = service->join();
    ASSERT_EQ(service->submit(twice, lbtest::form("Twice", 3, "EASY", 2)).status, 200);
    ASSERT_EQ(service->submit(hard, lbtest::form("Hard", 18, "HARD")).status, 200);
    ASSERT_EQ(service->submit(easy, lbtest::form("Easy", 2)).status, 200);
    setUpRun();
    rt().settings().setString("MODE", "HARD");
    rt().settings().setInt("Level", 14);
    rt().settings().setInt("HARD_SETS_DONE", 1);
    reachMenuWith(url());
    settle();
    click("RankButton");
    settle();
    EXPECT_EQ(textOf("MyLevel"), "74 won") << "40 for the HARD set done, 20 for EASY, 14 into HARD";
    auto* list = object("RankList")->getComponent<moon::RankBasicListAdapter>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->visibleViewCount(), 4);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back(list->viewOf(i)->root->findChild("Level")->getComponent<engine::Text>()->text());
    EXPECT_EQ(shown, (std::vector<std::string>{"83 won", "74 won", "38 won", "2 won"}));
}

TEST_F(Online, AFreshInstallJoinsAndSeesItsRankAndTheRows) {
    startService();
    Player ann = service->join(), bob = service->join();
    ASSERT_EQ(service->submit(ann, lbtest::form("Ann", 2)).status, 200);
    ASSERT_EQ(service->submit(bob, lbtest::form("Bob", 0)).status, 200);

    reachMenuWith(url());
    settle();  // registered at the menu
    const std::string id = rt().settings().getString("LEADERBOARD_USER_ID", "");
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(PlayerProfile::userId, id);
    EXPECT_EQ(storedToken().size(), 64u);

    click("RankButton");
    settle();
    // Stored index 0 ties with Bob, who reached it first: 1 Ann, 2 Bob, 2 the player.
    EXPECT_EQ(textOf("MyIndex"), "2");
    EXPECT_FALSE(active("LoadingIndicator"));
    const auto list = rows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].userName, "Ann");
    EXPECT_EQ(list[0].rankIndex, 1);
    EXPECT_EQ(list[0].userLevel, 2);
    EXPECT_EQ(list[0].levelsWon, 2);
    EXPECT_EQ(list[1].userName, "Bob");
    EXPECT_EQ(list[2].userId, PlayerProfile::userId) << "the own row, highlighted by id";
    EXPECT_EQ(list[2].userName, textOf("MyName"));
    EXPECT_EQ(list[2].rankIndex, 2);

    // The answer stopped the watchdog: no message, however long the popup stays open.
    rt().runSeconds(16.0);
    EXPECT_FALSE(active("NotificationPopup"));

    // The token went out in headers only: not in the trace, the game's log or the service's log.
    const std::string token = storedToken();
    for (const engine::Json& r : trace) EXPECT_EQ(r.dump().find(token), std::string::npos) << r.dump();
    EXPECT_EQ(fileText(rt().dataDir() + "/getaway.log").find(token), std::string::npos);
    EXPECT_EQ(fileText(dir.path / "service.log").find(token), std::string::npos);
}

TEST_F(Online, OtherPlayersNamesInEveryScriptShowInTheRowsFittedOnEveryScreen) {
    // The players the screenshots of the board are taken with, who reach their levels at once.
    service = std::make_unique<Service>(
        std::vector<std::string>{"--data", (dir.path / "board").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0"},
        dir.path / "service.log");
    std::ifstream board(std::string(GETAWAY_ASSETS_DIR) + "/scripts/screens/names_board.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(board, line);) {
        if (line.empty() || line[0] == '#') continue;
        const lbtest::json form = lbtest::json::parse(line);
        ASSERT_EQ(service->submit(service->join(), form).status, 200) << line;
        names.push_back(form["n"].get<std::string>());
    }
    ASSERT_GE(names.size(), 12u);

    reachMenuWith(url());
    rt().settings().setString("username", "עמית");
    settle();
    click("RankButton");
    settle();
    rt().runSeconds(0.6);  // the popup has grown in
    const auto list = rows();
    ASSERT_EQ(list.size(), names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list[i].userName, names[i]) << "as the board holds it";

    auto* device = dynamic_cast<engine::HeadlessPlatform*>(&rt().platform());
    ASSERT_NE(device, nullptr);
    engine::UiSystem* ui = rt().system<engine::UiSystem>();
    const engine::Vec2 screens[] = {{540, 960}, {540, 1170}, {375, 667}, {1024, 768}, {1280, 540}};
    for (const engine::Vec2 screen : screens) {
        const std::string where = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        device->setScreenSize(screen);
        rt().runFrames(2);
        drawn::expectTextsFit(*ui, where, screen);
        // The rows in view draw the names, whole or cut before an ellipsis, never left out.
        size_t shown = 0;
        for (const engine::UiDrawCommand& c : ui->drawList().commands) {
            if (c.kind != engine::UiDrawCommand::Kind::Text || c.text.text.empty()) continue;
            std::string t = c.text.text;
            if (t.ends_with("…")) t.resize(t.size() - std::string("…").size());
            for (const std::string& n : names)
                if (n.starts_with(t) && !t.empty()) {
                    ++shown;
                    break;
                }
        }
        EXPECT_GE(shown, 4u) << where << ": other players' names in view";
    }
}

TEST_F(Online, ARelaunchIsTheSamePlayerAndAnUnchangedLevelAsksForTheRank) {
    startService();
    reachMenuWith(url());
    settle();
    const std::string id = rt().settings().getString("LEADERBOARD_USER_ID", "");
    click("RankButton");
    settle();
    EXPECT_EQ(textOf("MyIndex"), "1");

    // Same data folder, new run: the same id, and no second player on the board.
    reachMenuWith(url());
    rt().settings().setInt("Level", 1);  // the starting "last reported" value: no submission
    settle();
    EXPECT_EQ(rt().settings().getString("LEADERBOARD_USER_ID", ""), id);
    click("RankButton");
    EXPECT_EQ(textOf("MyIndex"), "---");
    settle();
    EXPECT_EQ(textOf("MyIndex"), "1") << "the rank was asked for";
    EXPECT_FALSE(active("LoadingIndicator"));
    const auto list = rows();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].userId, id);
    EXPECT_EQ(list[0].userLevel, 0) << "asking sends nothing: the board keeps what was submitted";
    EXPECT_EQ(service->get("/v1/top").parsed()["rows"].size(), 1u);
}

TEST_F(Online, CredentialsTheServiceNoLongerKnowsAreReplacedByAFreshJoin) {
    startService();
    reachMenuWith(url());
    settle();
    // As after the service's data was reset: the stored player and token mean nothing to it.
    const std::string forgotten = "0123456789abcdef";
    rt().settings().setString("LEADERBOARD_USER_ID", forgotten);
    rt().settings().setString("LEADERBOARD_TOKEN", std::string(64, 'a'));
    click("RankButton");
    settle();
    const std::string id = rt().settings().getString("LEADERBOARD_USER_ID", "");
    EXPECT_EQ(id.size(), 16u);
    EXPECT_NE(id, forgotten);
    EXPECT_NE(storedToken(), std::string(64, 'a'));
    EXPECT_EQ(PlayerProfile::userId, id);
    EXPECT_EQ(textOf("MyIndex"), "1") << "the submission went out again under the new player";
    const auto top = service->get("/v1/top").parsed()["rows"];
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0]["id"], id);
}

TEST_F(Online, ARenamedPlayerIsRenamedOnTheBoard) {
    startService();
    reachMenuWith(url());
    click("RankButton");
    settle();
    click("RankCloseButton");
    rt().runSeconds(0.3);
    click("ChangeNameButton");
    rt().runFrames(1);
    auto* input = object("NameInput")->getComponent<engine::TextInput>();
    ASSERT_NE(input, nullptr);
    input->setText("Zed");
    click("NameOkButton");
    settle();
    const std::string id = rt().settings().getString("LEADERBOARD_USER_ID", "");
    EXPECT_EQ(service->get("/v1/players/" + id).parsed()["n"], "Zed");
}

TEST_F(Online, WithTheServiceStoppedThePopupShowsTheMessageAtFifteenSeconds) {
    startService();
    const std::string address = url();
    service.reset();  // stopped: its port refuses
    reachMenuWith(address);
    click("RankButton");
    rt().runSeconds(14.9);
    EXPECT_FALSE(active("NotificationPopup"));
    EXPECT_TRUE(active("LoadingIndicator"));
    rt().runSeconds(0.2);
    EXPECT_TRUE(active("NotificationPopup"));
    EXPECT_EQ(textOf("Message"), kMessage);
    EXPECT_FALSE(active("LoadingIndicator"));
    EXPECT_EQ(textOf("MyIndex"), "---");
    EXPECT_EQ(rt().settings().getString("LEADERBOARD_USER_ID", ""), "") << "nothing registered";
}

TEST_F(Online, AServiceThatNeverAnswersHoldsUpNoFrame) {
    SilentServer silent;
    // Replies as they arrive, as in a window.
    reachMenuWith("http://127.0.0.1:" + std::to_string(silent.port), 0);
    click("RankButton");
    const long before = rt().time().frame;
    rt().runFrames(120);
    // Two seconds of frames went by while the registration is still waiting for its answer.
    EXPECT_EQ(rt().time().frame - before, 120);
    EXPECT_GT(requests().pending(), 0u);
    EXPECT_TRUE(active("LoadingIndicator"));
    rt().runSeconds(13.2);
    EXPECT_TRUE(active("NotificationPopup"));
    EXPECT_EQ(textOf("Message"), kMessage);
}

TEST_F(Online, WithoutAServiceNothingIsSent) {
    reachMenuWith("");
    click("RankButton");
    rt().runFrames(30);
    EXPECT_EQ(requests().pending(), 0u);
    EXPECT_EQ(PlayerProfile::userId, "");
    EXPECT_FALSE(rt().settings().hasKey("LEADERBOARD_USER_ID"));
}
