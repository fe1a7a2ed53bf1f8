#pragma once
// The service's routes, over plain request and response values (the connection code in
// Server.cpp speaks HTTP). Every refusal is a 4xx JSON object {"error": code, "message": text}
// and changes nothing.
//
//   POST /v1/players                      register: 201 {"id", "token"}
//   POST /v1/players/{id}/progress        submit {"n","l","s","w"} with "Authorization: Bearer <token>"
//   GET  /v1/players/{id}                 the player's row: {"rank","id","n","l","s","w"}
//   GET  /v1/players/{id}/around?above=A&below=B   rows around the player (A, B <= 50)
//   GET  /v1/top?limit=N[&after=C|&before=C]       a page of the board (N <= 100) with "next"/"prev" cursors
//   GET  /v1/health                       an empty 200: the cheapest answer the service gives
//   GET  /                                the top 100 as an HTML page
//   HEAD (any GET address)                the GET answer's headers, without its body
//   OPTIONS (any of the above)            a cross-origin preflight, for the origins allowed
// A 405 names the methods the address answers in Allow; a 401 names the Bearer scheme in
// WWW-Authenticate.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "server/http/Cors.h"
#include "server/http/RateLimiter.h"
#include "server/rank/Board.h"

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
};

class Api {
public:
    Api(Board& board, Limits limits, CorsPolicy cors = {});

    /// Answers `req`; `reply` runs once, on this thread or (for writes) on the write queue's reply thread.
    void handle(const Request& req, std::function<void(Response)> reply);

private:
    void submit(const Request& req, const std::string& id, std::function<void(Response)> reply);
    Response readRoute(const Request& req, const std::string& path, const std::string& query);

    Board& board_;
    CorsPolicy cors_;
    RateLimiter byAddress_;
    RateLimiter byPlayer_;
};

/// The maximum request body the service reads, in bytes.
inline constexpr std::size_t kMaxBody = 4096;

}  // namespace server
