#pragma once
// The service's routes, over plain request and response values (the connection code in
// Server.cpp speaks HTTP). Every refusal is a 4xx JSON object {"error": code, "message": text}
// and changes nothing.
//
//   POST /v1/players                      register: 201 {"id", "token"}
//   POST /v1/players/{id}/progress        submit {"n","l","s","w","records"} with "Authorization: Bearer <token>":
//                                         the player's confirmed row and each record's status
//   GET  /v1/players/{id}/records         the statuses of the player's latest records (Bearer token)
//   GET  /v1/players/{id}                 the player's row: {"rank","id","n","l","s","w"}
//   GET  /v1/players/{id}/around?above=A&below=B   rows around the player (A, B <= 50)
//   GET  /v1/top?limit=N[&after=C|&before=C]       a page of the board (N <= 100) with "next"/"prev" cursors
//   GET  /v1/health                       an empty 200: the cheapest answer the service gives
//   GET  /                                the top 100 as an HTML page
//   HEAD (any GET address)                the GET answer's headers, without its body
//   OPTIONS (any of the above)            a cross-origin preflight, for the origins allowed
// A 405 names the methods the address answers in Allow; a 401 names the Bearer scheme in
// WWW-Authenticate.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/Cors.h"
#include "server/http/RateLimiter.h"
#include "server/rank/Board.h"
#include "server/store/VerifyQueue.h"

namespace server {

struct Request {
    std::string method;
    std::string target;
    std::string body;
    std::string authorization;
    std::string origin;  // the Origin header, "" when absent
    std::string address;
    /// Runs follow-up work of a write on a serving thread, off the write queue's reply thread.
    std::function<void(std::function<void()>)> resume;
    /// The connection's reply buffer, or null: a read's answer is written into it (its old
    /// contents dropped, its capacity kept) and handed over as the Response's body, which the
    /// connection takes back once the answer is sent.
    std::string* replyBuffer = nullptr;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int retryAfter = 0;
    std::vector<std::pair<std::string, std::string>> headers = {};  // more headers, such as cross-origin ones
};

struct Limits {
    double addressPerSecond = 200, addressBurst = 400;
    double playerPerSecond = 2, playerBurst = 10;
    /// New players per address: a burst, then one every this many seconds.
    double registrationsPerHour = 60, registrationBurst = 20;
};

/// Where a submission's records go: stored here before the reply, played again by the
/// verifiers. Without a queue, records are refused ("verification_off").
struct RecordIntake {
    VerifyQueue* queue = nullptr;
    /// Tells this instance's verifiers that records arrived.
    std::function<void()> wake;
    /// Records waiting over every instance beyond which submissions with records are shed
    /// (503 with Retry-After); what is already stored stays.
    int64_t maxWaiting = 20000;
};

class Api {
public:
    Api(Board& board, Limits limits, CorsPolicy cors = {}, RecordIntake intake = {});

    /// Answers `req`; `reply` runs once, on this thread or (for writes) on the write queue's reply thread.
    void handle(const Request& req, std::function<void(Response)> reply);

private:
    void submit(const Request& req, const std::string& id, std::function<void(Response)> reply);
    Response readRoute(const Request& req, const std::string& path, const std::string& query);
    /// /v1/daily/{date}/top and /v1/daily/{date}/players/{id}: a day's daily board, from the store.
    Response dailyRoute(const Request& req, const std::string& rest, const std::map<std::string, std::string>& query);
    Response recordStatuses(const Request& req, const std::string& id);
    /// Records waiting over every instance, looked up at most every few milliseconds.
    int64_t waitingRecords();

    Board& board_;
    CorsPolicy cors_;
    RateLimiter byAddress_;
    RateLimiter byPlayer_;
    RateLimiter registrations_;
    RecordIntake intake_;
    std::mutex waitingMutex_;
    int64_t waitingSeen_ = 0;
    std::chrono::steady_clock::time_point waitingAt_{};
};

/// The maximum request body the service reads, in bytes.
inline constexpr std::size_t kMaxBody = 4096;
/// A submission carries the records of its wins (server/verify/RecordLimits.h bounds them).
inline constexpr std::size_t kMaxSubmitBody = std::size_t(1) << 20;
/// The body limit of a request for `target`: the larger one for a submission only.
std::size_t bodyLimitFor(std::string_view target);

}  // namespace server
