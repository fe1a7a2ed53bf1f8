#pragma once
// Asynchronous HTTP requests for the game. A request is sent on the main thread and runs
// elsewhere (a transport: libcurl on a worker thread on the desktop, the browser's fetch in a page); its reply is queued and
// handed to its callback on the main thread at one known point of the frame (the net pump, with
// the other services' callbacks), so a slow or dead server never holds up a frame.
//
// Scripted (headless) runs fix the frame instead: every reply is applied exactly
// `fixedDeliveryFrames` frames after its request was sent, the frame waiting for it then if it is
// still on its way (never longer than the request's time-out), so the same script gives the same
// frames however fast the server answers.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::string body;  ///< sent as application/json when not empty
    /// Extra header lines ("Name: value"); never written to the log or the trace.
    std::vector<std::string> headers;
    /// The whole exchange, connecting included, must end within this (milliseconds).
    int timeoutMs = 8000;
};

struct HttpReply {
    /// The HTTP status; 0 when no answer came (refused, unreachable, timed out).
    int status = 0;
    std::string body;
    /// Why no answer came, for the diagnostic log.
    std::string error;
    bool answered() const { return status != 0; }
    bool ok() const { return status >= 200 && status < 300; }
};

/// Runs requests somewhere off the main thread. `done` may be called from any thread, exactly
/// once per request, also when the transport is being destroyed.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void start(HttpRequest request, std::function<void(HttpReply)> done) = 0;
};

/// The device's transport: libcurl's multi interface on one worker thread on the desktop, the
/// browser's own fetch in a page (each build compiles one).
std::unique_ptr<HttpTransport> makeHttpTransport();

class HttpRequests {
public:
    using Callback = std::function<void(const HttpReply&)>;
    /// The frame distance headless runs deliver at: 1/6 s of game time.
    static constexpr int kHeadlessReplyFrames = 10;

    explicit HttpRequests(std::unique_ptr<HttpTransport> transport);
    ~HttpRequests();

    /// Main thread. Starts `request`; `callback` runs later on the main thread, from `deliver`.
    void send(HttpRequest request, Callback callback);
    /// Main thread, once a frame (the net pump). Runs the callbacks whose replies are due:
    /// every reply that has arrived, or in fixed-delivery mode the ones sent
    /// `fixedDeliveryFrames` ago (waiting for those).
    void deliver(long frame);
    /// Scripted runs: replies at a fixed frame distance from their request (0: as they arrive).
    void setFixedDeliveryFrames(int frames) { fixedFrames_ = frames; }
    int fixedDeliveryFrames() const { return fixedFrames_; }
    /// Requests sent whose callbacks have not run yet.
    std::size_t pending() const { return inFlight_.size(); }

private:
    struct Slot {
        long sentFrame = 0;
        Callback callback;
        bool arrived = false;  // guarded by mutex_
        HttpReply reply;       // guarded by mutex_ until arrived
    };
    std::unique_ptr<HttpTransport> transport_;
    std::deque<std::shared_ptr<Slot>> inFlight_;  // main thread, in send order
    std::mutex mutex_;
    std::condition_variable arrived_;
    long frame_ = 0;
    int fixedFrames_ = 0;
};

}  // namespace engine
