#include "server/store/WriteQueue.h"

#include <cstdio>
#include <exception>
#include <vector>

namespace server {

WriteQueue::WriteQueue(Store& store, std::size_t maxBatch) : store_(store), maxBatch_(maxBatch) {
    thread_ = std::thread([this] { run(); });
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void WriteQueue::post(Work work, Done done) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(Job{std::move(work), std::move(done)});
    }
    wake_.notify_one();
}

void WriteQueue::run() {
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;  // stopping, and everything queued has been written
            while (!pending_.empty() && batch.size() < maxBatch_) {
                batch.push_back(std::move(pending_.front()));
                pending_.pop_front();
            }
        }
        bool committed = true;
        try {
            store_.writeBatch([&](WriteTxn& txn) {
                for (Job& job : batch) job.work(txn);
            });
        } catch (const std::exception& e) {
            committed = false;
            std::fprintf(stderr, "write batch of %zu failed: %s\n", batch.size(), e.what());
        }
        for (Job& job : batch) job.done(committed);
        batch.clear();
    }
}

}  // namespace server
