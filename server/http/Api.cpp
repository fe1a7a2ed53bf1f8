/*
 * Answers the leaderboard's HTTP requests: handle() wraps the reply with cross-origin headers,
 * applies the address limiter, then routes by path. Registrations and submissions go to the board,
 * which answers through callbacks, while reads are built at once as a Response. A submission
 * passes a token check, a per-player limiter and a strict parse; its records are queued for replay
 * before the score is submitted, and the answer shows the confirmed row, not the stated one. A
 * read that throws drops the board's reader and becomes a 503.
 */
#include "server/http/Api.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <map>
#include <set>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/daily/DailyDate.h"
#include "common/leaderboard/PlayerName.h"
#include "common/leaderboard/WireNames.h"
#include "server/http/JsonWriter.h"
#include "server/http/StrictJson.h"
#include "server/http/TopPage.h"
#include "server/rank/Credentials.h"

namespace server {
namespace {

using nlohmann::json;
using leaderboard::Progress;
namespace wire = leaderboard::wire;

// The messages that refuse a "limit" spell this bound out as 100, so their wording must change
// with it. The HTML page asks for this many rows too.
constexpr int kPageMax = 100;
// Applies to "above" and "below" separately; the message in readRoute spells the 50 out.
constexpr int kAroundMax = 50;
constexpr std::string_view kPlayersPrefix = "/v1/players/";

// handle() makes the same test by itself when it routes. The two must agree, or a submission would
// be read under the wrong body limit.
bool isSubmitPath(std::string_view path) {
    return path.size() > kPlayersPrefix.size() && path.substr(0, kPlayersPrefix.size()) == kPlayersPrefix &&
           path.ends_with("/progress");
}

Response error(int status, std::string_view code, std::string_view message) {
    std::string body;
    // JsonWriter appends to `body` by reference, so the string is moved into the Response only
    // once the whole object is written.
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
    // The request is const but the buffer it points to is not. Moving takes the buffer's storage
    // away, so a request can make use of it for one reply body only.
    std::string body = req.replyBuffer ? std::move(*req.replyBuffer) : std::string();
    body.clear();
    return body;
}

// Joins score and sequence number with a dot in one JSON string, such as "1200.7", or writes a
// bare null when there is no cursor. parseCursor reads the same form back, so the two must change
// together.
JsonWriter& cursor(JsonWriter& w, const std::optional<Cursor>& c) {
    if (!c) return w.raw("null");
    return w.raw("\"").number(c->score).raw(".").number(c->seq).raw("\"");
}

/// {"rows":[...]} and, for a page, its cursors: the keys sorted, as they always were.
std::string rowsJson(std::string body, const std::vector<Row>& rows, const Page* page) {
    JsonWriter w(body);
    // Only a page has cursors; the rows around a player are written with a null `page` and come
    // out as {"rows":[...]} alone.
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

JsonWriter& recordsJson(JsonWriter& w, const std::vector<RecordStatus>& records) {
    w.raw("[");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordStatus& r = records[i];
        if (i) w.raw(",");
        w.raw("{\"id\":").string(r.id);
        // Message and reason are left out when empty, so a reader of this JSON has to treat both
        // as optional.
        if (!r.message.empty()) w.raw(",\"message\":").string(r.message);
        if (!r.code.empty()) w.raw(",\"reason\":").string(r.code);
        w.raw(",\"status\":").string(r.status).raw("}");
    }
    return w.raw("]");
}

/// A daily board's row: keys sorted, as the board's rows are.
JsonWriter& dailyRow(JsonWriter& w, const DailyRow& r, const std::string& name) {
    // A DailyRow does not carry the player's name, so the caller looks it up on the board and
    // passes it in.
    return w.raw("{\"id\":")
        .string(r.player)
        .raw(",\"ms\":")
        .number(r.milliseconds)
        .raw(",\"name\":")
        .string(name)
        .raw(",\"place\":")
        .number(r.place)
        .raw(",\"presses\":")
        .number(r.presses)
        .raw("}");
}

/// A submission's answer: the player's row as the service has confirmed it, the confirmed
/// place on its own, and each record's status. `unbacked`: the form stated a higher place
/// and carried no record for it.
std::string submissionJson(const Row& row, const std::vector<RecordStatus>& records, bool unbacked) {
    namespace wire = leaderboard::wire;
    // Set, level and "HARD" sets are all unpacked from the row's score, so "confirmed" and the
    // outer s, l and w hold the same values.
    const Progress p = Progress::fromScore(row.score);
    std::string body;
    JsonWriter w(body);
    // The row's keys and the submission's own, in the order the JSON library sorts them.
    w.raw("{\"confirmed\":{\"l\":").number(p.level).raw(",\"s\":").string(leaderboard::levelSetName(p.set));
    w.raw(",\"w\":").number(p.hardSetsDone).raw("}");
    w.raw(",\"id\":").string(row.id).raw(",\"l\":").number(p.level);
    // The notice is written in two places to keep the keys sorted: "message" falls between "l" and
    // "n", and "reason" between "rank" and "records".
    if (unbacked) w.raw(",\"message\":").string("a rise is ranked once the records of its wins have been played again");
    w.raw(",\"n\":").string(row.name).raw(",\"rank\":").number(row.rank);
    if (unbacked) w.raw(",\"reason\":\"no_records\"");
    w.raw(",\"records\":");
    recordsJson(w, records);
    w.raw(",\"s\":").string(leaderboard::levelSetName(p.set)).raw(",\"w\":").number(p.hardSetsDone);
    w.raw(",\"won\":").number(p.levelsWon()).raw("}");
    return body;
}

// Nineteen digits is the length of the largest int64_t, and from_chars reports the numbers of that
// length that still overflow. Comparing `end` with the end of the text refuses trailing
// characters, so "12x" fails rather than giving 12.
std::optional<int64_t> parseInt(std::string_view s) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<Cursor> parseCursor(std::string_view s) {
    // Splits at the first dot: "1200.7" gives score 1200 and seq 7, while "1200.7.1" fails because
    // parseInt refuses "7.1".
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
        // A trailing "&" leaves nothing more to read and is accepted, while "a=1&&b=2" yields a
        // part with an empty name and is refused.
        q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
        const std::size_t eq = part.find('=');
        std::string key(part.substr(0, eq));
        // Values are taken as they stand, with no percent-decoding. A name without "=" gets an
        // empty value, which intParam then refuses as malformed.
        std::string value(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1));
        // emplace leaves an existing entry alone and says so in `second`, which is how a repeated
        // name is found.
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
    // Compared as int64_t before narrowing, so a huge number is refused rather than cut down to
    // one that happens to fit.
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return int(*v);
}

// Lets a route refuse a parameter it does not know, so that a mistyped name gives an error and not
// a page built from the defaults.
bool onlyKeys(const std::map<std::string, std::string>& q, std::initializer_list<const char*> allowed) {
    for (const auto& [k, v] : q) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) return false;
    }
    return true;
}

// Checks the shape only. Upper case is refused, so an id has a single spelling and the search for
// duplicates can compare plain strings.
bool wellFormedRecordId(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

/// The form's fields: exactly the name (string), the level and the "HARD" sets done (whole
/// numbers) and the set ("EASY"/"HARD"), and optionally the records of its wins.
std::optional<Failure> parseSubmission(const std::string& body, Submission& out) {
    // Parsing stops at the first problem, and `out` may be partly filled by then, so a caller must
    // drop it on a Failure, as submit() does.
    std::string problem;
    std::optional<json> parsed = parseStrictJson(body, &problem);
    if (!parsed) return Failure{400, "bad_json", problem};
    const json& j = *parsed;
    if (!j.is_object()) return Failure{400, "bad_json", "the body is not a JSON object"};
    const char* const fields[] = {wire::kName, wire::kLevel, wire::kSet, wire::kHardSetsDone};
    // Refusing unknown names first means a misspelt field is reported by its own name and not as a
    // missing one.
    for (const auto& [k, v] : j.items()) {
        bool known = k == wire::kRecords;
        for (const char* f : fields) known = known || k == f;
        if (!known) return Failure{400, "unknown_field", "unknown field \"" + k + "\""};
    }
    if (j.contains(wire::kRecords)) {
        const json& records = j[wire::kRecords];
        if (!records.is_array())
            return Failure{400, "bad_type", std::string("\"") + wire::kRecords + "\" must be an array of records"};
        // Tested before the loop, so an oversized array is refused without looking at its entries.
        if (records.size() > std::size_t(wire::kMaxRecordsPerSubmission))
            return Failure{400, "too_many_records",
                           "a submission carries at most " + std::to_string(wire::kMaxRecordsPerSubmission) + " records"};
        std::set<std::string> ids;
        for (const json& r : records) {
            const auto id = r.is_object() ? r.find(wire::kRecordId) : r.end();
            // The order of these conditions matters: `id` may be dereferenced only once `r` is
            // known to be an object and the field was found. An entry such as 5 stops at the first
            // test.
            if (!r.is_object() || id == r.end() || !id->is_string() || !wellFormedRecordId(id->get<std::string>()))
                return Failure{400, "bad_record", "each record must be an object with its \"id\" of 16 lower-case hex digits"};
            if (!ids.insert(id->get<std::string>()).second)
                return Failure{400, "bad_record", "the record " + id->get<std::string>() + " is given twice"};
            // dump() writes the parsed record out again as compact JSON, so the queue gets the
            // parsed value and not the spacing the client sent.
            out.records.push_back(NewRecord{id->get<std::string>(), r.dump()});
        }
    }
    // Must come before the lookups below, because operator[] on a const json value requires that
    // the key exists.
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
        // The JSON library keeps non-negative numbers as unsigned, and one above the int64_t range
        // would turn negative if read as signed, so these are compared as uint64_t. This branch
        // accepts a number only when `lo` is 0 or below; a positive lower bound would need a
        // comparison of its own.
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(hi) && lo <= 0;
        const int64_t x = v.get<int64_t>();
        return x >= lo && x <= hi;
    };
    if (!inRange(level, leaderboard::kLevelMin, leaderboard::kLevelMax))
        return Failure{400, "bad_level", quoted(wire::kLevel) + " must lie between 0 and 20"};
    if (!inRange(hardSets, 0, leaderboard::kHardSetsMax))
        return Failure{400, "bad_level", quoted(wire::kHardSetsDone) + " must lie between 0 and 1000000"};
    // Both numbers have passed inRange, so the casts to int32_t lose nothing.
    out.progress = Progress{int32_t(hardSets.get<int64_t>()), *levelSet, int32_t(level.get<int64_t>())};
    return std::nullopt;
}

// Milliseconds of wall time, handed to the queue with new records. waitingRecords uses the steady
// clock instead, since it measures a gap that a clock change must not disturb.
int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::string> bearer(const std::string& authorization) {
    constexpr std::string_view prefix = "Bearer ";
    // The scheme is matched exactly, case and single space included, and "Bearer " with nothing
    // after it counts as no token.
    if (authorization.size() <= prefix.size() || authorization.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return authorization.substr(prefix.size());
}

}  // namespace

// Goes by the path alone, whatever the method. The query is cut off first, since a target ending
// in "/progress?x=1" would otherwise miss the test on its ending.
std::size_t bodyLimitFor(std::string_view target) {
    return isSubmitPath(target.substr(0, target.find('?'))) ? kMaxSubmitBody : kMaxBody;
}

// The limiters take rates per second, so the hourly registration rate is divided by 3600.0: 36 an
// hour becomes 0.01 a second. The divisor is a double so that a small whole rate does not round
// down to 0.
Api::Api(Board& board, Limits limits, CorsPolicy cors, RecordIntake intake)
    : board_(board),
      cors_(std::move(cors)),
      byAddress_(limits.addressPerSecond, limits.addressBurst),
      byPlayer_(limits.playerPerSecond, limits.playerBurst),
      registrations_(limits.registrationsPerHour / 3600.0, limits.registrationBurst),
      intake_(std::move(intake)) {}

void Api::handle(const Request& req, std::function<void(Response)> reply) {
    if (cors_.allows(req.origin)) {
        // Every answer, refusals too, so that the page can read why it was refused.
        reply = [this, reply = std::move(reply), origin = req.origin](Response r) {
            auto h = cors_.answerHeaders(origin);
            r.headers.insert(r.headers.end(), h.begin(), h.end());
            reply(std::move(r));
        };
    }
    // Answered ahead of the address limiter, so a preflight spends none of the page's allowance.
    // An OPTIONS request without an origin goes on through the routes like any other method.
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
        // Charged after the method and body checks, so a malformed attempt uses up no
        // registration, though it has already counted against the address limiter.
        if (!registrations_.allow(req.address)) {
            Response r = error(429, "too_many_registrations", "too many new players from this address; try later");
            r.retryAfter = registrations_.retryAfterSeconds();
            return reply(std::move(r));
        }
        // Each callback keeps a copy of `reply` and neither touches `req`, so they still work if
        // the board calls them after handle() has returned.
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
        // The 9 is the length of "/progress". In "/v1/players/ab/progress" there are 23
        // characters, and 23 - 12 - 9 leaves 2 for the id "ab".
        const std::string id = path.substr(players.size(), path.size() - players.size() - 9);
        if (req.method != "POST") return reply(notAllowed("POST", "use POST to submit progress"));
        if (!query.empty()) return reply(error(400, "unknown_field", "submitting takes no query"));
        return submit(req, id, std::move(reply));
    }
    // The method is part of this test, so a POST to this address falls through to the 405 below
    // that names GET and HEAD.
    if (path.size() > players.size() && path.compare(0, players.size(), players) == 0 &&
        path.ends_with("/records") && (req.method == "GET" || req.method == "HEAD")) {
        if (!query.empty()) return reply(error(400, "bad_query", "unknown query parameter"));
        try {
            return reply(recordStatuses(req, path.substr(players.size(), path.size() - players.size() - 8)));
        } catch (const std::exception&) {
            // Dropped so that later reads do not go on with the reader that was in use when the
            // call threw.
            board_.dropReader();
            return reply(error(503, "store_unavailable", "the leaderboard cannot be read now; try again"));
        }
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
    // A missing token and a malformed id get the same answer as a wrong token, so a client cannot
    // tell from it which one failed.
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
    std::vector<RecordStatus> records;
    try {
        if (!s.records.empty()) {
            // Needed here although board_.submit is given the token as well: the records are
            // queued before that call, and without this test they could be added under another
            // player's id.
            if (!board_.tokenMatches(id, *token))
                return reply(error(401, "bad_token", "the token does not belong to this player"));
            if (!intake_.queue)
                return reply(error(503, "verification_off", "this service does not play records again"));
            // Shed before storing: a record stored is a record that will be played.
            if (waitingRecords() >= intake_.maxWaiting) {
                Response r = error(503, "verification_busy", "too many records are waiting to be checked; try again");
                r.retryAfter = 5;
                return reply(std::move(r));
            }
            records = intake_.queue->add(id, s.records, wallMs());
            {
                std::lock_guard lock(waitingMutex_);
                // Raises the cached count by hand, so submissions that arrive before the next real
                // read take these records into account. With a limit of 100 and 98 seen, adding 3
                // makes 101 and the next submission is shed.
                waitingSeen_ += int64_t(records.size());
            }
            if (intake_.wake) intake_.wake();
        }
        // A stated place above the confirmed one that no record backs is a rise refused.
        const leaderboard::Progress stated = s.progress;
        const bool bare = s.records.empty();
        board_.submit(
            id, *token, std::move(s),
            [reply, resume = req.resume, records = std::move(records), stated, bare](Row row) {
                // The write is committed and the row ranked in it; the JSON is made back on a
                // serving thread, not on the thread that hands out the writer's replies.
                auto answer = [reply, row = std::move(row), records, stated, bare] {
                    // The notice needs both conditions: no records sent, and a stated score above
                    // the confirmed one. Restating the confirmed place, or a lower one, gets the
                    // plain answer.
                    reply(Response{200, "application/json", submissionJson(row, records, bare && stated.score() > row.score)});
                };
                // Without a resume hook the answer is built and sent at once, on whichever thread
                // ran this callback.
                if (resume) resume(std::move(answer));
                else answer();
            },
            [reply](Failure f) { reply(error(f)); });
    } catch (const std::exception&) {
        board_.dropReader();
        reply(error(503, "store_unavailable", "the leaderboard cannot be read now; try again"));
    }
}

// Asks the queue again only when the last answer is more than 20 ms old, and gives the cached
// count in between. Records finished meanwhile are not subtracted until the next read, so the
// count can run high for a moment. The caller must have made sure that intake_.queue is set, as
// submit() does.
int64_t Api::waitingRecords() {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(waitingMutex_);
    if (now - waitingAt_ > std::chrono::milliseconds(20)) {
        waitingSeen_ = intake_.queue->waiting();
        waitingAt_ = now;
    }
    return waitingSeen_;
}

Response Api::recordStatuses(const Request& req, const std::string& id) {
    auto token = bearer(req.authorization);
    // The order matters: `token` is dereferenced only when present, and the board is asked only
    // about a well-formed id.
    if (!token || !wellFormedId(id) || !board_.tokenMatches(id, *token))
        return error(401, "bad_token", "the token does not belong to this player");
    std::string body = replyBody(req);
    JsonWriter w(body);
    w.raw("{\"records\":");
    // Without a queue the list is simply empty, where submit() and dailyRoute() answer 503.
    recordsJson(w, intake_.queue ? intake_.queue->statuses(id) : std::vector<RecordStatus>{});
    w.raw("}");
    return Response{200, "application/json", std::move(body)};
}

Response Api::dailyRoute(const Request& req, const std::string& rest, const std::map<std::string, std::string>& q) {
    // {date}/top or {date}/players/{id}
    const std::size_t slash = rest.find('/');
    // A date takes 10 characters, so the first slash must stand at index 10. That also keeps
    // substr(11) below within the string: "2024-05-01/top" leaves "top", and "2024-05-01/" leaves
    // an empty text that matches no route.
    const std::optional<int64_t> day = slash == 10 ? getaway::daily::parseDate(rest.substr(0, 10)) : std::nullopt;
    if (!day) return error(404, "not_found", "no such day (a date is YYYY-MM-DD)");
    if (!intake_.queue) return error(503, "verification_off", "this service does not play records again");
    const std::string what = rest.substr(11);
    // Called once for each row, so a full page of 100 rows means 100 board lookups. A player
    // without a board row gets an empty name instead of failing the whole reply.
    auto nameOf = [this](const std::string& id) {
        const std::optional<Row> row = board_.player(id);
        return row ? row->name : std::string();
    };
    std::string body = replyBody(req);
    JsonWriter w(body);
    if (what == "top") {
        if (!onlyKeys(q, {"limit"})) return error(400, "bad_query", "unknown query parameter");
        auto limit = intParam(q, "limit", 50, 1, kPageMax);
        if (!limit) return error(400, "bad_query", "\"limit\" must lie between 1 and 100");
        const std::vector<DailyRow> rows = intake_.queue->dailyTop(*day, *limit);
        w.raw("{\"date\":").string(getaway::daily::formatDate(*day)).raw(",\"rows\":[");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i) w.raw(",");
            dailyRow(w, rows[i], nameOf(rows[i].player));
        }
        w.raw("]}");
        return Response{200, "application/json", std::move(body)};
    }
    constexpr std::string_view players = "players/";
    if (what.size() > players.size() && what.compare(0, players.size(), players) == 0) {
        const std::string id = what.substr(players.size());
        if (!wellFormedId(id)) return error(404, "not_found", "no such player");
        if (!q.empty()) return error(400, "bad_query", "unknown query parameter");
        const std::optional<DailyRow> row = intake_.queue->dailyEntry(*day, id);
        if (!row) return error(404, "not_ranked", "no verified daily win of this player on that day");
        dailyRow(w, *row, nameOf(id));
        return Response{200, "application/json", std::move(body)};
    }
    return error(404, "not_found", "no such address");
}

Response Api::readRoute(const Request& req, const std::string& path, const std::string& query) {
    // Parsed before the path is matched, so a repeated parameter gives 400 even on an address that
    // does not exist.
    auto q = parseQuery(query);
    if (!q) return error(400, "bad_query", "a query parameter is empty or given twice");
    constexpr std::string_view players = "/v1/players/";
    // Does not touch the board, so a 200 here says that requests are being served, not that the
    // store can be read.
    if (path == "/v1/health") {
        if (!q->empty()) return error(400, "bad_query", "unknown query parameter");
        return Response{200, "application/json", ""};
    }
    if (path == "/") {
        if (!q->empty()) return error(400, "bad_query", "unknown query parameter");
        // The HTML page shows the first rows at the API's largest page size and takes no cursor of
        // its own.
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
        // The assignment sits inside the test on purpose: an absent parameter leaves its cursor
        // empty, while one that is present must parse or the request is refused.
        if (q->count("after") && !(after = parseCursor(q->at("after"))))
            return error(400, "bad_cursor", "\"after\" is not a cursor this service gave");
        if (q->count("before") && !(before = parseCursor(q->at("before"))))
            return error(400, "bad_cursor", "\"before\" is not a cursor this service gave");
        Page page = board_.top(after, before, *limit);
        return Response{200, "application/json", rowsJson(replyBody(req), page.rows, &page)};
    }
    constexpr std::string_view daily = "/v1/daily/";
    // Comes after the fixed addresses; the part behind the prefix goes on to dailyRoute, with the
    // query already parsed.
    if (path.size() > daily.size() && path.compare(0, daily.size(), daily) == 0) return dailyRoute(req, path.substr(daily.size()), *q);
    if (path.size() > players.size() && path.compare(0, players.size(), players) == 0) {
        std::string rest = path.substr(players.size());
        const bool around = rest.ends_with("/around");
        // The 7 is the length of "/around". With it cut off, both player addresses go through the
        // same id check.
        if (around) rest.resize(rest.size() - 7);
        if (!wellFormedId(rest)) return error(404, "not_found", "no such player");
        if (!around) {
            if (!q->empty()) return error(400, "bad_query", "unknown query parameter");
            auto row = board_.player(rest);
            if (!row) return error(404, "not_ranked", "no such player on the board yet");
            return Response{200, "application/json", rowJson(replyBody(req), *row)};
        }
        // The two counts default to 5 and may be 0.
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
