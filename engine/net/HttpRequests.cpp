/*
 * Hands replies from a transport, which may answer on another thread, to callbacks run inside
 * deliver. Sending queues a shared Slot and gives the transport a weak reference; the reply fills
 * the slot under mutex_ and signals arrived_. Delivery then takes out the due slots, by age or by
 * arrival, and runs their callbacks.
 */
#include "engine/net/HttpRequests.h"

namespace engine {

HttpRequests::HttpRequests(std::unique_ptr<HttpTransport> transport) : transport_(std::move(transport)) {}

HttpRequests::~HttpRequests() {
    // The transport ends its requests first; their late replies then land in slots nobody reads.
    transport_.reset();
}

void HttpRequests::send(HttpRequest request, Callback callback) {
    auto slot = std::make_shared<Slot>();
    slot->sentFrame = frame_;
    slot->callback = std::move(callback);
    inFlight_.push_back(slot);
    std::weak_ptr<Slot> weak = slot;
    transport_->start(std::move(request), [this, weak](HttpReply reply) {
        auto s = weak.lock();
        if (!s) return;
        {
            std::lock_guard lock(mutex_);
            s->reply = std::move(reply);
            s->arrived = true;
        }
        arrived_.notify_all();
    });
}

void HttpRequests::deliver(long frame) {
    frame_ = frame;
    // Callbacks may send new requests: take the due ones out first.
    std::vector<std::shared_ptr<Slot>> due;
    if (fixedFrames_ > 0) {
        // Send order keeps the oldest in front: with 10 fixed frames, a request sent in frame 5 is
        // due at frame 15.
        while (!inFlight_.empty() && inFlight_.front()->sentFrame + fixedFrames_ <= frame) {
            std::shared_ptr<Slot> s = inFlight_.front();
            inFlight_.pop_front();
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [&] { return s->arrived; });
            due.push_back(s);
        }
    } else {
        std::lock_guard lock(mutex_);
        for (auto it = inFlight_.begin(); it != inFlight_.end();) {
            if ((*it)->arrived) {
                due.push_back(*it);
                it = inFlight_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& s : due) {
        // Runs without mutex_, since a callback may call send and the transport may answer inside
        // start, which takes that lock.
        if (s->callback) s->callback(s->reply);
    }
}

}  // namespace engine
