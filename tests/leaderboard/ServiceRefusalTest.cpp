// Bad input gets a clear 4xx JSON error and changes nothing; limits hold against fast clients,
// slow clients and players whose level rises faster than levels can be played; the request log
// never holds a token.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "leaderboard/Service.h"

using lbtest::json;
using lbtest::Player;
using lbtest::Reply;
using lbtest::Service;

namespace {

// One row of the refusal table. The initialisers are positional, so the field order here must
// match the rows. The placeholders exist because the id and token are handed out at run time,
// while the loop fills them in just before sending.
struct BadRequest {
    const char* label;
    std::string method;
    std::string target;  // "{id}" stands for the player's id
    std::string body;
    std::string token;  // "{token}" stands for the player's token
    int status;
    const char* code;
};

// Replaces each occurrence of `from`, resuming the search behind the inserted text so that a `to`
// containing `from` is not expanded again. With a 16-character id, "{id}" in
// "/v1/players/{id}/progress" is found at 12 and the search goes on at 28. `from` must not be
// empty: an empty string matches at any position and the loop would not end.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// A file that cannot be opened reads as an empty string, with no error. A check that something is
// absent from the text therefore needs a second check that something expected is present.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A body the service accepts, so that a row using it is refused for its token, address or method
// and not for its content.
const std::string kGood = R"({"n":"Ann","l":4,"s":"EASY","w":0})";

}  // namespace

// All rows run against one service, and the board is compared once after the last of them.
// Switching the rate limits off keeps this quick run of requests from being answered 429 in place
// of the code under test.
TEST(ServiceRefusal, EveryBadRequestIsRefusedAndChangesNothing) {
    lbtest::TempDir dir;
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0", "--player-rate", "0",
                     "--address-rate", "0"},
                    dir.path / "requests.log");
    Player p = service.join();
    ASSERT_EQ(service.submit(p, lbtest::form("Ann", 4)).status, 200);
    // Registered but without a submission, so this player is not on the board. Its token is valid
    // yet belongs to someone else, which the table uses against Ann's id.
    Player other = service.join();
    const std::string progress = "/v1/players/{id}/progress";
    const std::string longName(17, 'x');
    // Rows about the body carry the right token, so that the refusal comes from the body. An
    // unknown id gets the same 401 as a wrong token, not a 404. The huge level is 2^64 - 1, which
    // would turn into -1 in a signed 64-bit integer; it must be refused as out of range, not as a
    // wrong type. By contrast 1e999 overflows a double and already fails as JSON. The body over
    // the cap holds a name of 1,048,577 bytes, one more than 1 << 20, before the rest of the JSON
    // is counted.
    const BadRequest cases[] = {
        {"no token", "POST", progress, kGood, "", 401, "bad_token"},
        {"wrong token", "POST", progress, kGood, std::string(64, 'a'), 401, "bad_token"},
        {"another player's token", "POST", progress, kGood, other.token, 401, "bad_token"},
        {"unknown player", "POST", "/v1/players/0123456789abcdef/progress", kGood, "{token}", 401, "bad_token"},
        {"body over the cap", "POST", progress,
         R"({"n":")" + std::string((1 << 20) + 1, 'a') + R"(","l":4,"s":"EASY","w":0})",
         "{token}", 413, "body_too_large"},
        {"not JSON", "POST", progress, "n=Ann&l=4", "{token}", 400, "bad_json"},
        {"not an object", "POST", progress, "[1,2]", "{token}", 400, "bad_json"},
        {"a number past a double", "POST", progress, R"({"n":"Ann","l":1e999,"s":"EASY","w":0})", "{token}", 400,
         "bad_json"},
        {"invalid UTF-8", "POST", progress, "{\"n\":\"A\xFFnn\",\"l\":4,\"s\":\"EASY\",\"w\":0}", "{token}", 400,
         "bad_json"},
        {"empty name", "POST", progress, R"({"n":"","l":4,"s":"EASY","w":0})", "{token}", 400, "bad_name"},
        {"name of 17", "POST", progress, R"({"n":")" + longName + R"(","l":4,"s":"EASY","w":0})", "{token}", 400,
         "bad_name"},
        {"control character", "POST", progress, R"({"n":"A\u0007nn","l":4,"s":"EASY","w":0})", "{token}", 400,
         "bad_name"},
        {"level below 0", "POST", progress, R"({"n":"Ann","l":-1,"s":"EASY","w":0})", "{token}", 400, "bad_level"},
        {"level above 20", "POST", progress, R"({"n":"Ann","l":21,"s":"EASY","w":0})", "{token}", 400, "bad_level"},
        {"huge level", "POST", progress, R"({"n":"Ann","l":18446744073709551615,"s":"EASY","w":0})", "{token}", 400,
         "bad_level"},
        {"negative hard sets", "POST", progress, R"({"n":"Ann","l":4,"s":"EASY","w":-3})", "{token}", 400,
         "bad_level"},
        {"unknown set", "POST", progress, R"({"n":"Ann","l":4,"s":"MEDIUM","w":0})", "{token}", 400, "bad_set"},
        {"unknown field", "POST", progress, R"({"n":"Ann","l":4,"s":"EASY","w":0,"admin":true})", "{token}", 400,
         "unknown_field"},
        {"missing field", "POST", progress, R"({"n":"Ann","l":4,"s":"EASY"})", "{token}", 400, "missing_field"},
        {"level as text", "POST", progress, R"({"n":"Ann","l":"4","s":"EASY","w":0})", "{token}", 400, "bad_type"},
        {"level as fraction", "POST", progress, R"({"n":"Ann","l":4.5,"s":"EASY","w":0})", "{token}", 400,
         "bad_type"},
        {"name as number", "POST", progress, R"({"n":7,"l":4,"s":"EASY","w":0})", "{token}", 400, "bad_type"},
        {"SQL in the id", "POST", "/v1/players/x'%20OR%20'1'='1/progress", kGood, "{token}", 401, "bad_token"},
        {"query on a submission", "POST", progress + "?x=1", kGood, "{token}", 400, "unknown_field"},
        {"GET of a submission", "GET", progress, "", "", 405, "method_not_allowed"},
        {"GET of registering", "GET", "/v1/players", "", "", 405, "method_not_allowed"},
        {"DELETE of the board", "DELETE", "/v1/top", "", "", 405, "method_not_allowed"},
        {"register with a body", "POST", "/v1/players", kGood, "", 400, "unknown_field"},
        {"page over 100", "GET", "/v1/top?limit=101", "", "", 400, "bad_query"},
        {"page of 0", "GET", "/v1/top?limit=0", "", "", 400, "bad_query"},
        {"forged cursor", "GET", "/v1/top?after=1;DROP", "", "", 400, "bad_cursor"},
        {"both cursors", "GET", "/v1/top?after=1.1&before=1.1", "", "", 400, "bad_query"},
        {"unknown parameter", "GET", "/v1/top?offset=500000", "", "", 400, "bad_query"},
        {"around too far", "GET", "/v1/players/{id}/around?above=51", "", "", 400, "bad_query"},
        {"malformed id", "GET", "/v1/players/..%2F..%2Fetc", "", "", 404, "not_found"},
        {"unknown address", "GET", "/v2/top", "", "", 404, "not_found"},
    };
    // Taken after Ann's submission, so there is a row that a wrongly accepted request could alter.
    const std::string before = service.get("/v1/top?limit=100").body;
    for (const BadRequest& c : cases) {
        Reply r = service.request(c.method, replaced(c.target, "{id}", p.id), c.body,
                                  replaced(c.token, "{token}", p.token));
        EXPECT_EQ(r.status, c.status) << c.label << ": " << r.body;
        EXPECT_NE(r.contentType.find("application/json"), std::string::npos) << c.label;
        // With exceptions turned off, text that is not JSON gives a discarded value, which is not
        // an object. The assertion then stops the test with the label and body, before value() is
        // called, which throws on anything but an object.
        json j = json::parse(r.body, nullptr, false);
        ASSERT_TRUE(j.is_object()) << c.label << ": " << r.body;
        // A missing key falls back to an empty string, which equals none of the expected codes and
        // so fails here.
        EXPECT_EQ(j.value("error", ""), c.code) << c.label;
        EXPECT_FALSE(j.value("message", "").empty()) << c.label;
        // The refusal says what would be answered: the methods of the address, the token's scheme.
        if (c.status == 405) {
            const std::string allow = r.header("allow");
            // A refused DELETE must be told of GET and a refused GET of POST. For another method
            // the search text would be empty, which is found in any string, so a new 405 row with
            // such a method needs its own branch here.
            EXPECT_NE(allow.find(c.method == "DELETE" ? "GET" : c.method == "GET" ? "POST" : ""), std::string::npos)
                << c.label << ": Allow \"" << allow << "\"";
            // The refused method itself must not be listed as allowed.
            EXPECT_EQ(allow.find(c.method), std::string::npos) << c.label << ": Allow \"" << allow << "\"";
        }
        if (c.status == 401) {
            // rfind from position 0 can match just at the start, so this tests for a prefix; a
            // missing header gives npos and fails.
            EXPECT_EQ(r.header("www-authenticate").rfind("Bearer", 0), 0u) << c.label;
        }
    }
    EXPECT_EQ(service.get("/v1/top?limit=100").body, before);
    // Had Ann's progress been stored under the owner of the token sent with it, this player would
    // now have a row.
    EXPECT_EQ(service.get("/v1/players/" + other.id).status, 404);

    // Malformed HTTP is answered too, never with a crash.
    EXPECT_NE(service.raw("NONSENSE\r\n\r\n").find(" 400 "), std::string::npos);
    // Also shows that the service still answers after the malformed request.
    EXPECT_EQ(service.get("/v1/top?limit=100").body, before);
}

TEST(ServiceRefusal, HeadIsAnsweredAsGetWithoutTheBody) {
    lbtest::TempDir dir;
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0", "--player-rate", "0",
                     "--address-rate", "0"},
                    dir.path / "requests.log");
    Player p = service.join();
    ASSERT_EQ(service.submit(p, lbtest::form("Ann", 4)).status, 200);
    // The literals are wrapped in std::string because a braced list in a range-for needs elements
    // of one type.
    for (const std::string& target : {std::string("/v1/top?limit=10"), "/v1/players/" + p.id, std::string("/v1/health"),
                                      std::string("/")}) {
        SCOPED_TRACE(target);
        const Reply get = service.request("GET", target);
        const Reply head = service.request("HEAD", target);
        EXPECT_EQ(head.status, get.status);
        EXPECT_EQ(head.contentType, get.contentType);
        // The length announced is that of the body GET would send, although HEAD sends none.
        EXPECT_EQ(head.header("content-length"), std::to_string(get.body.size()));
        EXPECT_TRUE(head.body.empty());
    }
    // On the wire the headers are all there is: no body follows them.
    const std::string raw = service.raw("HEAD /v1/top?limit=10 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    ASSERT_NE(raw.find(" 200 "), std::string::npos) << raw;
    // The blank line must be the last four bytes of the reply. If it were missing, npos + 4 would
    // wrap round to 3, which cannot equal the size of a text already known to contain " 200 ".
    EXPECT_EQ(raw.find("\r\n\r\n") + 4, raw.size()) << raw;
    // What GET cannot read, HEAD cannot either.
    EXPECT_EQ(service.request("HEAD", "/v1/players/0123456789abcdef").status, 404);
}

TEST(ServiceRefusal, ALevelRisesNoFasterThanLevelsCanBePlayed) {
    lbtest::TempDir dir;
    // The defaults: each level takes its fastest known win, beyond a few reported at once.
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0"}, dir.path / "requests.log");
    Player p = service.join();
    ASSERT_EQ(service.submit(p, lbtest::form("Ann", 2)).status, 200);
    const std::string before = service.get("/v1/players/" + p.id).body;
    // Five hard sets at 40 levels each make 200 levels won against the 2 on the board. The level
    // index itself falls from 2 to 0, so the limit has to look at total progress.
    Reply jump = service.submit(p, lbtest::form("Ann", 0, "EASY", 5));
    EXPECT_EQ(jump.status, 422);
    EXPECT_EQ(jump.parsed()["error"], "too_fast");
    EXPECT_EQ(service.get("/v1/players/" + p.id).body, before);

    // A fresh player cannot start at the far end either.
    Player fresh = service.join();
    // This claims 100 x 40 + 20 + 20 = 4040 levels won.
    EXPECT_EQ(service.submit(fresh, lbtest::form("Bob", 20, "HARD", 100)).status, 422);
    // A refused first submission leaves the player off the board.
    EXPECT_EQ(service.get("/v1/players/" + fresh.id).status, 404);
}

TEST(ServiceRefusal, LimitsRequestsPerAddressAndSubmissionsPerToken) {
    lbtest::TempDir dir;
    {
        // The rate is low enough that a second request straight after the first is refused. The
        // block ends this instance before the next one starts with its own data directory.
        Service perAddress({"--data", (dir.path / "a").string(), "--unverified-forms", "--registrations-per-hour", "0", "--address-rate", "0.1"}, dir.path / "a.log");
        EXPECT_EQ(perAddress.get("/v1/health").status, 200);
        Reply limited = perAddress.get("/v1/health");
        EXPECT_EQ(limited.status, 429);
        EXPECT_EQ(limited.parsed()["error"], "rate_limited");
        EXPECT_FALSE(limited.retryAfter.empty());
    }
    // Levels may rise at any speed here, so the quick second submission meets the token's limit
    // (429) and not the one on progress (422).
    Service perToken({"--data", (dir.path / "b").string(), "--unverified-forms", "--registrations-per-hour", "0", "--player-rate", "0.1", "--min-level-seconds", "0"},
                     dir.path / "b.log");
    Player p = perToken.join();
    ASSERT_EQ(perToken.submit(p, lbtest::form("Ann", 1)).status, 200);
    Reply limited = perToken.submit(p, lbtest::form("Ann", 2));
    EXPECT_EQ(limited.status, 429);
    // The refused submission asked for level 2; the stored level stays 1.
    EXPECT_EQ(perToken.get("/v1/players/" + p.id).parsed()["l"], 1);
    // Someone else's flood with a wrong token does not use up the player's own allowance.
    Player q = perToken.join();
    // The id is the player's own and just the token is wrong. One accepted submission uses up the
    // allowance, as shown above, so if any of these three counted against the player, the next one
    // would get 429.
    for (int i = 0; i < 3; ++i) perToken.submit(Player{q.id, std::string(64, 'b')}, lbtest::form("Eve", 3));
    EXPECT_EQ(perToken.submit(q, lbtest::form("Bob", 1)).status, 200);
}

TEST(ServiceRefusal, CutsOffAClientThatSendsTooSlowly) {
    lbtest::TempDir dir;
    // The request below lacks the blank line that ends the headers, so it stays incomplete until
    // this timeout of 300 ms runs out. The empty reply means that the connection closes without an
    // error answer.
    Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--read-timeout-ms", "300"}, dir.path / "requests.log");
    // Half a request and then silence: the service closes the connection instead of waiting.
    EXPECT_EQ(service.raw("GET /v1/top HTTP/1.1\r\nHost: x\r\n"), "");
    EXPECT_EQ(service.get("/v1/health").status, 200);
}

TEST(ServiceRefusal, LogsEachRequestWithItsLatencyAndNeverAToken) {
    lbtest::TempDir dir;
    // Declared outside the block because they are compared with the log after the service is gone.
    std::string token, id;
    {
        Service service({"--data", (dir.path / "data").string(), "--unverified-forms", "--registrations-per-hour", "0", "--min-level-seconds", "0"}, dir.path / "requests.log");
        Player p = service.join();
        token = p.token;
        id = p.id;
        ASSERT_EQ(service.submit(p, lbtest::form("Ann", 1)).status, 200);
        // A made-up token with the right id gives the 401 line looked for below, and a rejected
        // token whose absence from the log can be checked.
        service.submit(Player{p.id, std::string(64, 'c')}, lbtest::form("Ann", 2));
    }  // stopped: the log is written out
    const std::string log = fileText(dir.path / "requests.log");
    EXPECT_EQ(log.find(token), std::string::npos);
    EXPECT_EQ(log.find(std::string(64, 'c')), std::string::npos);
    // These matches also prove that the log was read at all: an empty text would pass the two
    // checks for tokens above.
    EXPECT_NE(log.find("POST /v1/players 201"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /v1/players/" + id + "/progress 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /v1/players/" + id + "/progress 401"), std::string::npos) << log;
    // The latency closes the line, right before the line break.
    EXPECT_NE(log.find("ms\n"), std::string::npos);
}
