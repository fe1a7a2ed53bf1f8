// Pages from another origin (the browser build) may call the service only when it names their
// origin: a preflight is answered with just the methods and headers the game's client sends,
// every answer to that origin carries it, and any other origin gets no cross-origin header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Reply;
using lbtest::Service;

namespace {

// Both are written the way a browser sends an Origin header: scheme and host, with no slash at the
// end. The tests compare the header as a whole string, so a slash added here would break them.
const std::string kGame = "https://play.getaway.test";
const std::string kOther = "https://elsewhere.test";

// The extra options go after the common ones, so an option and its value must be neighbours in
// `more`, as in {"--allow-origin", kGame}. The zeros keep rate and timing limits out of these
// tests.
std::vector<std::string> args(const lbtest::TempDir& dir, std::vector<std::string> more) {
    std::vector<std::string> a = {"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0",
                                  "--player-rate", "0"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// Body and token stay empty because a browser sends a preflight without credentials. It asks for
// POST with both headers whatever the target, even for a path the tests only read.
Reply preflight(const Service& s, const std::string& origin, const std::string& target) {
    return s.request("OPTIONS", target, "", "",
                     {{"Origin", origin},
                      {"Access-Control-Request-Method", "POST"},
                      {"Access-Control-Request-Headers", "authorization, content-type"}});
}

}  // namespace

TEST(ServiceCors, AnAllowedOriginGetsItsPreflightAndEveryAnswer) {
    lbtest::TempDir dir;
    Service service(args(dir, {"--allow-origin", kGame}), dir.path / "requests.log");
    Player p = service.join();

    // The progress path holds a made-up player id: a preflight is answered by origin, without the
    // player having to exist.
    for (const char* target : {"/v1/players", "/v1/players/0123456789abcdef/progress", "/v1/top"}) {
        Reply r = preflight(service, kGame, target);
        EXPECT_EQ(r.status, 204) << target;
        EXPECT_EQ(r.header("access-control-allow-origin"), kGame) << target;
        EXPECT_EQ(r.header("access-control-allow-methods"), "GET, POST") << target;
        EXPECT_EQ(r.header("access-control-allow-headers"), "Authorization, Content-Type") << target;
        // Vary tells caches that the answer depends on the Origin header, so a copy stored for one
        // origin is not served to another.
        EXPECT_EQ(r.header("vary"), "Origin") << target;
    }
    // Real answers, a refusal among them, carry the origin so that the page can read them.
    const Reply submitted =
        service.request("POST", "/v1/players/" + p.id + "/progress", lbtest::form("Ann", 3).dump(), p.token,
                        {{"Origin", kGame}});
    EXPECT_EQ(submitted.status, 200);
    EXPECT_EQ(submitted.header("access-control-allow-origin"), kGame);
    const Reply read = service.request("GET", "/v1/players/" + p.id, "", "", {{"Origin", kGame}});
    // Ann is the only player in this fresh store, hence rank 1. The read sends no token.
    EXPECT_EQ(read.parsed()["rank"], 1);
    EXPECT_EQ(read.header("access-control-allow-origin"), kGame);
    const Reply refused = service.request("POST", "/v1/players/" + p.id + "/progress", lbtest::form("Ann", 3).dump(),
                                          std::string(64, '0'), {{"Origin", kGame}});
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.header("access-control-allow-origin"), kGame);
}

// The reply repeats the caller's own origin, not a literal star. kOther is in no option here, so
// only the star can have let it in.
TEST(ServiceCors, AStarAllowsEveryOriginAndNamesIt) {
    lbtest::TempDir dir;
    Service service(args(dir, {"--allow-origin", "*"}), dir.path / "requests.log");
    EXPECT_EQ(preflight(service, kOther, "/v1/players").header("access-control-allow-origin"), kOther);
    EXPECT_EQ(service.request("GET", "/v1/top", "", "", {{"Origin", kOther}}).header("access-control-allow-origin"),
              kOther);
}

TEST(ServiceCors, OtherOriginsAndAServiceThatNamesNoneGetNoCrossOriginHeaders) {
    struct Case {
        const char* label;
        std::vector<std::string> options;
        std::string origin;
    };
    // The port is part of an origin. In the last case kGame + ":8443" begins with the allowed
    // text, so a prefix match would let it through where a whole comparison refuses it.
    const std::vector<Case> cases = {
        {"no origin allowed (the default)", {}, kGame},
        {"another origin than the one allowed", {"--allow-origin", kGame}, kOther},
        {"the allowed one with another port", {"--allow-origin", kGame}, kGame + ":8443"},
    };
    // The allowed origin is fixed when the service starts, so each case needs its own service and
    // folder.
    for (const Case& c : cases) {
        lbtest::TempDir dir;
        Service service(args(dir, c.options), dir.path / "requests.log");
        const Reply pre = preflight(service, c.origin, "/v1/players");
        EXPECT_EQ(pre.status, 403) << c.label;
        EXPECT_EQ(pre.parsed()["error"], "origin_not_allowed") << c.label;
        EXPECT_EQ(pre.header("access-control-allow-origin"), "") << c.label;
        // The answer itself still comes (a browser withholds it from the page), without the header.
        const Reply r = service.request("GET", "/v1/top", "", "", {{"Origin", c.origin}});
        EXPECT_EQ(r.status, 200) << c.label;
        EXPECT_EQ(r.header("access-control-allow-origin"), "") << c.label;
        // A request with no Origin header, as from a client that is no browser, gets no such
        // header either.
        EXPECT_EQ(service.request("GET", "/v1/top").header("access-control-allow-origin"), "") << c.label;
    }
}

TEST(ServiceCors, RefusesAnOriginOptionThatIsNoOrigin) {
    // In order: no scheme, a slash at the end, a path, a scheme that is not for web pages, and no
    // host.
    for (const char* bad : {"play.getaway.test", "https://play.getaway.test/", "https://play.getaway.test/game",
                            "ftp://play.getaway.test", "https://"}) {
        lbtest::TempDir dir;
        // The constructor itself must throw when the service refuses to start.
        EXPECT_THROW(Service(args(dir, {"--allow-origin", bad}), dir.path / "requests.log"), std::runtime_error) << bad;
    }
}
