#pragma once
// Group commit: requests that change the store queue their work here; one writer thread runs
// everything queued so far in a single transaction and, once it is committed, tells each request
// how its part went. So a reply that says "stored" is only sent after the data is on the disk,
// and a busy service pays one sync for many writes.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "server/store/Store.h"

namespace server {

class WriteQueue {
public:
    /// Runs inside the batch; may read and change the store through the transaction. Must not
    /// keep anything of the batch beyond its own result: the batch may run it more than once.
    using Work = std::function<void(WriteTxn&)>;
    /// Runs on the writer thread after the batch: `committed` says whether the work is stored.
    using Done = std::function<void(bool committed)>;

    explicit WriteQueue(Store& store, std::size_t maxBatch = 4096);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    void post(Work work, Done done);

private:
    struct Job {
        Work work;
        Done done;
    };
    void run();

    Store& store_;
    std::size_t maxBatch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
