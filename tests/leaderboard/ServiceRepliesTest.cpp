// The board's answers as bytes: a top page, the pages on either side of it and the rows
// around a player read exactly as the JSON library wrote them before the service wrote its
// replies itself, apart from the one new key of each row, "won", the levels won that the
// board is ranked by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/leaderboard/Progress.h"
#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Service;

namespace {

std::string libraryDump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

/// A row as it was built before, from what the answer says, with "won" worked out from the
/// progress rather than read back.
json libraryRow(const json& r) {
    const auto set = leaderboard::parseLevelSet(r.at("s").get<std::string>());
    const leaderboard::Progress p{r.at("w").get<int32_t>(), set.value_or(leaderboard::LevelSet::Easy),
                                  r.at("l").get<int32_t>()};
    return json{{"rank", r.at("rank")}, {"id", r.at("id")}, {"n", r.at("n")},          {"l", r.at("l")},
                {"s", r.at("s")},       {"w", r.at("w")},   {"won", p.levelsWon()}};
}

json libraryRows(const json& rows) {
    json out = json::array();
    for (const json& r : rows) out.push_back(libraryRow(r));
    return out;
}

/// The page as it was built before: {"rows", "next", "prev"}, keys sorted by the library.
std::string libraryPage(const json& answer) {
    return libraryDump(json{{"rows", libraryRows(answer.at("rows"))}, {"next", answer.at("next")}, {"prev", answer.at("prev")}});
}

}  // namespace

TEST(ServiceReplies, PagesAndTheRowsAroundAPlayerReadByteForByteAsBefore) {
    lbtest::TempDir dir;
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0", "--player-rate", "0",
                     "--address-rate", "0"},
                    dir.path / "requests.log");
    // Names that need escaping in JSON or HTML, or are not ASCII at all.
    const std::vector<std::string> names = {
        "say \"hi\"", "back\\slash", "a/b</script>", "<b>&amp;'x'</b>", "Zo\xC3\xAB", "e\xCC\x81",
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "\xF4\x8F\xBF\xBF", "plain",
        "tie one", "tie two"};
    std::vector<Player> players;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Player p = service.join();
        const int level = names[i].starts_with("tie") ? 7 : int(i * 5 % 21);
        lbtest::Reply r = service.submit(p, lbtest::form(names[i], level, i % 3 ? "EASY" : "HARD", int(i % 4)));
        ASSERT_EQ(r.status, 200) << names[i] << ": " << r.body;
        // A submission's answer is the row with the service's word on the submission beside it.
        json expected = libraryRow(r.parsed());
        expected["confirmed"] = r.parsed().at("confirmed");
        expected["records"] = r.parsed().at("records");
        EXPECT_EQ(r.body, libraryDump(expected)) << names[i];
        players.push_back(p);
    }

    const lbtest::Reply first = service.get("/v1/top?limit=5");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body, libraryPage(first.parsed()));
    const json firstPage = first.parsed();
    ASSERT_TRUE(firstPage["next"].is_string());

    const lbtest::Reply second = service.get("/v1/top?limit=5&after=" + firstPage["next"].get<std::string>());
    EXPECT_EQ(second.body, libraryPage(second.parsed()));
    const lbtest::Reply back = service.get("/v1/top?limit=5&before=" + second.parsed()["prev"].get<std::string>());
    EXPECT_EQ(back.body, libraryPage(back.parsed()));
    EXPECT_EQ(back.parsed()["rows"], firstPage["rows"]);
    const lbtest::Reply whole = service.get("/v1/top?limit=100");
    EXPECT_EQ(whole.body, libraryPage(whole.parsed()));
    ASSERT_EQ(whole.parsed()["rows"].size(), names.size());

    for (const Player& p : players) {
        const lbtest::Reply around = service.get("/v1/players/" + p.id + "/around?above=3&below=4");
        ASSERT_EQ(around.status, 200);
        EXPECT_EQ(around.body, libraryDump(json{{"rows", libraryRows(around.parsed().at("rows"))}}));
        const lbtest::Reply own = service.get("/v1/players/" + p.id);
        EXPECT_EQ(own.body, libraryDump(libraryRow(own.parsed())));
    }
}
