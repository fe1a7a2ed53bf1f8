#include "server/http/Api.h"

#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/leaderboard/PlayerName.h"
#include "common/leaderboard/WireNames.h"
#include "server/http/JsonWriter.h"
#include "server/http/TopPage.h"
#include "server/rank/Credentials.h"

namespace server {
namespace {

using nlohmann::json;
using leaderboard::Progress;
namespace wire = leaderboard::wire;

constexpr int kPageMax = 100;
constexpr int kAroundMax = 50;

Response error(int status, std::string_view code, std::string_view message) {
    std::string body;
    JsonWriter(body).raw("{\"error\":").string(code).raw(",\"message\":").string(message).raw("}");
    Response r{status, "application/json", std::move(body)};
    // A refused token names the scheme the service takes.
    if (status == 401) r.headers.emplace_back("WWW-Authenticate", "Bearer realm=\"getaway-leaderboard\"");
    return r;
}

/// 405 with the methods the address does answer.
Response notAllowed(const char* allow, std::string_view message) {
    Response r = error(405, "method_not_allowed", message);
    r.headers.emplace_back("Allow", allow);
    return r;
}
Response error(const Failure& f) { return error(f.status, f.code, f.message); }

/// The request's reply buffer emptied (capacity kept), or a fresh string.
std::string replyBody(const Request& req) {
    std::string body = req.replyBuffer ? std::move(*req.replyBuffer) : std::string();
    body.clear();
    return body;
}

JsonWriter& cursor(JsonWriter& w, const std::optional<Cursor>& c) {
    if (!c) return w.raw("null");
    return w.raw("\"").number(c->score).raw(".").number(c->seq).raw("\"");
}

/// {"rows":[...]} and, for a page, its cursors: the keys sorted, as they always were.
std::string rowsJson(std::string body, const std::vector<Row>& rows, const Page* page) {
    JsonWriter w(body);
    if (page) {
        w.raw("{\"next\":");
        cursor(w, page->next).raw(",\"prev\":");
        cursor(w, page->prev).raw(",\"rows\":[");
    } else {
        w.raw("{\"rows\":[");
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) w.raw(",");
        w.row(rows[i]);
    }
    w.raw("]}");
    return body;
}

std::string rowJson(std::string body, const Row& row) {
    JsonWriter(body).row(row);
    return body;
}

std::optional<int64_t> parseInt(std::string_view s) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<Cursor> parseCursor(std::string_view s) {
    const std::size_t dot = s.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    auto score = parseInt(s.substr(0, dot));
    auto seq = parseInt(s.substr(dot + 1));
    if (!score || !seq) return std::nullopt;
    return Cursor{*score, *seq};
}

/// The query's parameters, or empty when it names one twice or holds an empty name.
std::optional<std::map<std::string, std::string>> parseQuery(std::string_view q) {
    std::map<std::string, std::string> out;
    while (!q.empty()) {
        const std::size_t amp = q.find('&');
        std::string_view part = q.substr(0, amp);
        q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
        const std::size_t eq = part.find('=');
        std::string key(part.substr(0, eq));
        std::string value(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1));
        if (key.empty() || !out.emplace(key, value).second) return std::nullopt;
    }
    return out;
}

/// A whole-number parameter within [lo, hi], `fallback` when absent; empty when malformed.
std::optional<int> intParam(const std::map<std::string, std::string>& q, const std::string& key, int fallback, int lo,
                            int hi) {
    auto it = q.find(key);
    if (it == q.end()) return fallback;
    auto v = parseInt(it->second);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return int(*v);
}

bool onlyKeys(const std::map<std::string, std::string>& q, std::initializer_list<const char*> allowed) {
    for (const auto& [k, v] : q) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) return false;
    }
    return true;
}

/// The form's fields: exactly the name (string), the level and the "HARD" sets done (whole
/// numbers) and the set ("EASY"/"HARD").
std::optional<Failure> parseSubmission(const std::string& body, Submission& out) {
    json j;
    try {
        j = json::parse(body);
    } catch (const json::parse_error&) {
        return Failure{400, "bad_json", "the body is not a JSON object in valid UTF-8"};
    }
    if (!j.is_object()) return Failure{400, "bad_json", "the body is not a JSON object"};
    const char* const fields[] = {wire::kName, wire::kLevel, wire::kSet, wire::kHardSetsDone};
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* f : fields) known = known || k == f;
        if (!known) return Failure{400, "unknown_field", "unknown field \"" + k + "\""};
    }
    for (const char* k : fields)
        if (!j.contains(k)) return Failure{400, "missing_field", std::string("missing field \"") + k + "\""};
    const auto quoted = [](const char* k) { return std::string("\"") + k + "\""; };
    const json& name = j[wire::kName];
    const json& level = j[wire::kLevel];
    const json& set = j[wire::kSet];
    const json& hardSets = j[wire::kHardSetsDone];
    if (!name.is_string()) return Failure{400, "bad_type", quoted(wire::kName) + " must be a string"};
    if (!set.is_string()) return Failure{400, "bad_type", quoted(wire::kSet) + " must be a string"};
    if (!level.is_number_integer()) return Failure{400, "bad_type", quoted(wire::kLevel) + " must be a whole number"};
    if (!hardSets.is_number_integer())
        return Failure{400, "bad_type", quoted(wire::kHardSetsDone) + " must be a whole number"};
    out.name = name.get<std::string>();
    if (auto problem = leaderboard::checkName(out.name); problem != leaderboard::NameProblem::None)
        return Failure{400, "bad_name", leaderboard::describe(problem)};
    auto levelSet = leaderboard::parseLevelSet(set.get<std::string>());
    if (!levelSet) return Failure{400, "bad_set", quoted(wire::kSet) + " must be \"EASY\" or \"HARD\""};
    const auto inRange = [](const json& v, int64_t lo, int64_t hi) {
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(hi) && lo <= 0;
        const int64_t x = v.get<int64_t>();
        return x >= lo && x <= hi;
    };
    if (!inRange(level, leaderboard::kLevelMin, leaderboard::kLevelMax))
        return Failure{400, "bad_level", quoted(wire::kLevel) + " must lie between 0 and 20"};
    if (!inRange(hardSets, 0, leaderboard::kHardSetsMax))
        return Failure{400, "bad_level", quoted(wire::kHardSetsDone) + " must lie between 0 and 1000000"};
    out.progress = Progress{int32_t(hardSets.get<int64_t>()), *levelSet, int32_t(level.get<int64_t>())};
    return std::nullopt;
}

std::optional<std::string> bearer(const std::string& authorization) {
    constexpr std::string_view prefix = "Bearer ";
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return authorization.substr(prefix.size());
}

}  // namespace

Api::Api(Board& board, Limits limits, CorsPolicy cors)
    : board_(board),
      cors_(std::move(cors)),
      byAddress_(limits.addressPerSecond, limits.addressBurst),
      byPlayer_(limits.playerPerSecond, limits.playerBurst) {}

void Api::handle(const Request& req, std::function<void(Response)> reply) {
    if (cors_.allows(req.origin)) {
        // Every answer, refusals too, so that the page can read why it was refused.
        reply = [this, reply = std::move(reply), origin = req.origin](Response r) {
            auto h = cors_.answerHeaders(origin);
            r.headers.insert(r.headers.end(), h.begin(), h.end());
            reply(std::move(r));
        };
    }
    if (req.method == "OPTIONS" && !req.origin.empty()) {
        if (!cors_.allows(req.origin))
            return reply(error(403, "origin_not_allowed", "this service answers no page from that origin"));
        Response r{204, "text/plain", ""};
        r.headers = CorsPolicy::preflightHeaders();  // the origin's own come from the wrapper above
        return reply(std::move(r));
    }
    if (!byAddress_.allow(req.address)) {
        Response r = error(429, "rate_limited", "too many requests from this address; slow down");
        r.retryAfter = byAddress_.retryAfterSeconds();
        return reply(std::move(r));
    }
    const std::size_t qmark = req.target.find('?');
    const std::string path = req.target.substr(0, qmark);
    const std::string query = qmark == std::string::npos ? std::string() : req.target.substr(qmark + 1);

    constexpr std::string_view players = "/v1/players/";
    if (path == "/v1/players") {
        if (req.method != "POST") return reply(notAllowed("POST", "use POST to register"));
        if (!req.body.empty()) return reply(error(400, "unknown_field", "registering takes no body"));
        board_.registerPlayer(
            [reply](const std::string& id, const std::string& token) {
                std::string body;
                JsonWriter(body).raw("{\"id\":").string(id).raw(",\"token\":").string(token).raw("}");
                reply(Response{201, "application/json", std::move(body)});
            },
            [reply](Failure f) { reply(error(f)); });
        return;
    }
    if (path.size() > players.size() && path.compare(0, players.size(), players) == 0 &&
        path.ends_with("/progress")) {
        const std::string id = path.substr(players.size(), path.size() - players.size() - 9);
        if (req.method != "POST") return reply(notAllowed("POST", "use POST to submit progress"));
        if (!query.empty()) return reply(error(400, "unknown_field", "submitting takes no query"));
        return submit(req, id, std::move(reply));
    }
    // HEAD is answered as GET is; the connection sends the headers alone.
    if (req.method != "GET" && req.method != "HEAD")
        return reply(notAllowed("GET, HEAD", "this address only answers GET and HEAD"));
    try {
        reply(readRoute(req, path, query));
    } catch (const std::exception& e) {
        board_.dropReader();
        reply(error(503, "store_unavailable", "the leaderboard cannot be read now; try again"));
    }
}

void Api::submit(const Request& req, const std::string& id, std::function<void(Response)> reply) {
    auto token = bearer(req.authorization);
    if (!token || !wellFormedId(id)) return reply(error(401, "bad_token", "the token does not belong to this player"));
    // Keyed by the token presented (its hash: the limiter keeps no secret), so a flood with
    // wrong tokens does not use up the real player's allowance.
    if (!byPlayer_.allow(hashToken(*token))) {
        Response r = error(429, "rate_limited", "too many submissions for this player; slow down");
        r.retryAfter = byPlayer_.retryAfterSeconds();
        return reply(std::move(r));
    }
    Submission s;
    if (auto f = parseSubmission(req.body, s)) return reply(error(*f));
    try {
        board_.submit(
            id, *token, std::move(s),
            [reply, resume = req.resume](Row row) {
                // The write is committed and the row ranked in it; the JSON is made back on a
                // serving thread, not on the thread that hands out the writer's replies.
                auto answer = [reply, row = std::move(row)] {
                    reply(Response{200, "application/json", rowJson(std::string(), row)});
                };
                if (resume) resume(std::move(answer));
                else answer();
            },
            [reply](Failure f) { reply(error(f)); });
    } catch (const std::exception&) {
        board_.dropReader();
        reply(error(503, "store_unavailable", "the leaderboard cannot be read now; try again"));
    }
}

Response Api::readRoute(const Request& req, const std::string& path, const std::string& query) {
    auto q = parseQuery(query);
    if (!q) return error(400, "bad_query", "a query parameter is empty or given twice");
    constexpr std::string_view players = "/v1/players/";
    if (path == "/v1/health") {
        if (!q->empty()) return error(400, "bad_query", "unknown query parameter");
        return Response{200, "application/json", ""};
    }
    if (path == "/") {
        if (!q->empty()) return error(400, "bad_query", "unknown query parameter");
        Page page = board_.top(std::nullopt, std::nullopt, kPageMax);
        return Response{200, "text/html; charset=utf-8",
                        renderTopPage(replyBody(req), page.rows, board_.rankedPlayers())};
    }
    if (path == "/v1/top") {
        if (!onlyKeys(*q, {"limit", "after", "before"})) return error(400, "bad_query", "unknown query parameter");
        auto limit = intParam(*q, "limit", 50, 1, kPageMax);
        if (!limit) return error(400, "bad_query", "\"limit\" must lie between 1 and 100");
        std::optional<Cursor> after, before;
        if (q->count("after") && q->count("before"))
            return error(400, "bad_query", "give \"after\" or \"before\", not both");
        if (q->count("after") && !(after = parseCursor(q->at("after"))))
            return error(400, "bad_cursor", "\"after\" is not a cursor this service gave");
        if (q->count("before") && !(before = parseCursor(q->at("before"))))
            return error(400, "bad_cursor", "\"before\" is not a cursor this service gave");
        Page page = board_.top(after, before, *limit);
        return Response{200, "application/json", rowsJson(replyBody(req), page.rows, &page)};
    }
    if (path.size() > players.size() && path.compare(0, players.size(), players) == 0) {
        std::string rest = path.substr(players.size());
        const bool around = rest.ends_with("/around");
        if (around) rest.resize(rest.size() - 7);
        if (!wellFormedId(rest)) return error(404, "not_found", "no such player");
        if (!around) {
            if (!q->empty()) return error(400, "bad_query", "unknown query parameter");
            auto row = board_.player(rest);
            if (!row) return error(404, "not_ranked", "no such player on the board yet");
            return Response{200, "application/json", rowJson(replyBody(req), *row)};
        }
        if (!onlyKeys(*q, {"above", "below"})) return error(400, "bad_query", "unknown query parameter");
        auto above = intParam(*q, "above", 5, 0, kAroundMax);
        auto below = intParam(*q, "below", 5, 0, kAroundMax);
        if (!above || !below) return error(400, "bad_query", "\"above\" and \"below\" must lie between 0 and 50");
        auto rows = board_.around(rest, *above, *below);
        if (!rows) return error(404, "not_ranked", "no such player on the board yet");
        return Response{200, "application/json", rowsJson(replyBody(req), *rows, nullptr)};
    }
    return error(404, "not_found", "no such address");
}

}  // namespace server
