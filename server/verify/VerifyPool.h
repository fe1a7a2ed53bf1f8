#pragma once
// The verifiers: a fixed number of threads, apart from the serving threads, that claim waiting
// records from the shared queue, play each again and apply what it won to the board. A record
// is finished (accepted or refused) only after the rise it backs is committed, so an instance
// killed at any point leaves the record to be claimed again once its lease runs out: the rise
// is never lost, and a record already counted raises nothing twice.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/rank/Board.h"
#include "server/store/VerifyQueue.h"
#include "server/verify/RecordCheck.h"

namespace server {

struct VerifyOptions {
    int threads = 2;
    /// How long a claim holds a record; a record is played in far less.
    std::chrono::milliseconds lease{30000};
    /// How often an idle verifier looks for records other instances took in.
    std::chrono::milliseconds poll{200};
    /// Tests only: each record takes at least this much longer to play.
    std::chrono::milliseconds extraDelay{0};
};

class VerifyPool {
public:
    /// Starts the threads; `queue` is the pool's own connection to the waiting records.
    VerifyPool(VerifyQueue& queue, Board& board, RecordChecker check, VerifyOptions options);
    /// Stops after the records being played now (their claims run out if they are not finished).
    ~VerifyPool();
    VerifyPool(const VerifyPool&) = delete;
    VerifyPool& operator=(const VerifyPool&) = delete;

    /// Records arrived: an idle verifier looks at once.
    void wake();
    /// Records finished by this instance since it started.
    int64_t verified() const { return verified_.load(); }

private:
    void run(int index);
    void verifyOne(const ClaimedRecord& record);

    VerifyQueue& queue_;
    Board& board_;
    RecordChecker check_;
    VerifyOptions options_;
    std::string owner_;  // this instance's name on its claims
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t wakes_ = 0;
    bool stopping_ = false;
    std::atomic<int64_t> verified_{0};
    std::vector<std::thread> threads_;
};

}  // namespace server
