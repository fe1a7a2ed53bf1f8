#pragma once
// Group commit: requests that change the store queue their work here; a writer thread runs
// everything queued so far in a single transaction and, once it is committed, tells each request
// how its part went. So a reply that says "stored" is only sent after the data is on the disk,
// and a busy service pays one sync for many writes.
//
// A writer that has just committed waits a moment while requests keep arriving (the clients it
// answered send their next ones), so that they share the next sync instead of waiting a whole
// extra one; the wait ends as soon as arrivals stop, so a quiet service answers at once. The
// replies are handed out by a thread of their own, so the writer goes straight on to the next
// batch. A store with several writer connections gets one writer thread for each.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/store/Store.h"

namespace server {

class WriteQueue {
public:
    /// Runs inside the batch; may read and change the store through the transaction. Must not
    /// keep anything of the batch beyond its own result: the batch may run it more than once.
    using Work = std::function<void(WriteTxn&)>;
    /// Runs after the batch, on the queue's reply thread: `committed` says whether the work is stored.
    using Done = std::function<void(bool committed)>;

    explicit WriteQueue(Store& store, std::size_t maxBatch = 4096);
    /// Closes the queue.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    /// Queues `work`, which changes player `lockId` (empty: a new player).
    void post(std::string lockId, Work work, Done done);

    /// Where the replies of a batch go, a few dozen at a time: to the serving threads, which
    /// pass each one on to its connection more cheaply than a thread outside them could. Empty
    /// (as at first): the reply thread runs them itself.
    using Handoff = std::function<void(std::function<void()>)>;
    void handOffRepliesTo(Handoff handoff);

    /// Writes everything queued, hands out its replies and stops the threads; later posts are
    /// refused at once (their `done` gets false). Idempotent.
    void close();

private:
    struct Job {
        std::string lockId;
        Work work;
        Done done;
    };
    struct Finished {
        std::vector<Done> done;
        bool committed;
    };
    void write(int writer);
    void reply();
    /// Moves up to the batch size of queued jobs into `batch`; with the lock held.
    void take(std::vector<Job>& batch);

    Store& store_;
    std::size_t maxBatch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> pending_;
    std::size_t arrivals_ = 0;  // jobs posted so far, to see whether more keep coming
    bool stopping_ = false;

    std::mutex replyMutex_;
    std::condition_variable replyWake_;
    std::deque<Finished> finished_;
    bool replyStopping_ = false;
    Handoff handoff_;

    std::vector<std::thread> writers_;
    std::thread replier_;
};

}  // namespace server
