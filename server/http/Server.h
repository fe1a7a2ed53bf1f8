#pragma once
// The HTTP side: an event-driven Boost.Beast server on a pool of threads. Each connection reads
// one request at a time under a deadline (a slow or silent client is cut off), with the body
// capped, answers through the routes and keeps the connection for the next request.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

class Api;
class RequestLog;

struct ServerOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port
    int threads = 0;  // 0: one per hardware thread
    std::chrono::milliseconds readTimeout{10000};  // for one whole request, headers and body
    std::chrono::milliseconds idleTimeout{30000};  // between requests on a kept connection
    /// Benchmarks: answer every request with an empty 200 and do nothing else (no routes, no
    /// log), the floor of what the HTTP library itself costs.
    bool emptyFloor = false;
};

class HttpServer {
public:
    HttpServer(Api& api, RequestLog& log, ServerOptions options);
    ~HttpServer();

    /// The bound port (the chosen one when the options asked for 0).
    uint16_t port() const;
    /// Serves until `stop` or SIGINT / SIGTERM.
    void run();
    void stop();
    /// Runs `work` on one of the serving threads.
    void post(std::function<void()> work);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
