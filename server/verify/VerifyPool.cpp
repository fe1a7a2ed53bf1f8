#include "server/verify/VerifyPool.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <random>

#include "common/daily/DailyDate.h"

namespace server {
namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string instanceName() {
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid()) + ":" + std::to_string(std::random_device{}());
}

}  // namespace

VerifyPool::VerifyPool(VerifyQueue& queue, Board& board, RecordChecker check, VerifyOptions options)
    : queue_(queue), board_(board), check_(std::move(check)), options_(options), owner_(instanceName()) {
    for (int i = 0; i < options_.threads; ++i) threads_.emplace_back([this, i] { run(i); });
}

VerifyPool::~VerifyPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void VerifyPool::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    wake_.notify_one();
}

void VerifyPool::run(int index) {
    pthread_setname_np(pthread_self(), ("lb-verify-" + std::to_string(index)).substr(0, 15).c_str());
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stopping_) return;
            seen = wakes_;
        }
        std::vector<ClaimedRecord> claimed;
        try {
            // One at a time: a claim ahead of what this thread can play would only hold
            // records back from the other verifiers.
            claimed = queue_.claim(owner_, 1, nowMs(), options_.lease.count());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "verifier: cannot claim records: %s\n", e.what());
        }
        for (const ClaimedRecord& r : claimed) verifyOne(r);
        if (!claimed.empty()) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, options_.poll, [&] { return stopping_ || wakes_ != seen; });
    }
}

void VerifyPool::verifyOne(const ClaimedRecord& record) {
    if (options_.extraDelay.count() > 0) std::this_thread::sleep_for(options_.extraDelay);
    RecordCheck result;
    try {
        result = check_(record.body);
    } catch (const std::exception& e) {
        result.code = "malformed";
        result.message = e.what();
    }
    try {
        if (!result.won) {
            if (queue_.finish(record.key, owner_, "refused", result.code, result.message)) ++verified_;
            return;
        }
        if (result.daily >= 0) {
            // A daily win counts on its own UTC day only: the day the submission brought it in.
            const int64_t arrivedOn = getaway::daily::dayOfUnixSeconds(record.addedMs / 1000);
            if (arrivedOn != result.daily) {
                if (queue_.finish(record.key, owner_, "refused", "other_day",
                                  "a daily win counts on its own UTC day only (it arrived on " +
                                      getaway::daily::formatDate(arrivedOn) + ")"))
                    ++verified_;
            } else if (queue_.finishDaily(record.key, owner_, result.daily, result.presses, result.milliseconds)) {
                ++verified_;
            }
            return;
        }
        // The outcome comes back through the write queue's replies, which a stopping service
        // may never hand out: a verifier that is told to stop leaves the record to its lease.
        auto applied = std::make_shared<std::promise<WinOutcome>>();
        std::future<WinOutcome> outcome = applied->get_future();
        board_.applyWin(record.player, result.level, [applied](WinOutcome o) { applied->set_value(std::move(o)); });
        while (outcome.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        const WinOutcome o = outcome.get();
        switch (o.kind) {
            case WinOutcome::Kind::Raised:
                if (queue_.finish(record.key, owner_, "accepted", "", "")) ++verified_;
                break;
            case WinOutcome::Kind::NotNextLevel:
                if (queue_.finish(record.key, owner_, "refused", "not_next_level", o.reason)) ++verified_;
                break;
            case WinOutcome::Kind::UnknownPlayer:
                if (queue_.finish(record.key, owner_, "refused", "unknown_player", "no such player")) ++verified_;
                break;
            case WinOutcome::Kind::TooFast:
                // A genuine win the rate rule holds back: it waits until the rule lets it through.
                queue_.release(record.key, owner_, o.retryAtMs);
                break;
            case WinOutcome::Kind::StoreFailed:
                queue_.release(record.key, owner_, nowMs() + 1000);
                break;
        }
    } catch (const std::exception& e) {
        // Left to its lease: another claim plays it again.
        std::fprintf(stderr, "verifier: cannot finish record %lld: %s\n", static_cast<long long>(record.key), e.what());
    }
}

}  // namespace server
