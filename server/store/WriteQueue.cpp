/*
 * Jobs pass through two queues, each with its own mutex: post fills pending_, writer threads turn
 * it into batches run as one store transaction each, and finished_ carries the callbacks with the
 * batch's outcome to the reply thread. That thread runs them itself or passes them on in chunks.
 * Neither lock is held while a job's work, a commit or a callback runs. Shutdown follows the same
 * path, writers first and the reply thread last, so that accepted jobs still get their answer.
 */
#include "server/store/WriteQueue.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>

namespace server {

namespace {

// How long a writer that has just committed waits for more arrivals: in steps of `kGatherStep`,
// each taken only if the one before brought something, for at most half its last commit (a
// wait longer than the sync it saves would only add to every reply).
constexpr auto kGatherStep = std::chrono::microseconds(250);
// A batch of 100 replies goes out as chunks of 32, 32, 32 and 4.
constexpr std::size_t kRepliesPerHandoff = 32;

}  // namespace

WriteQueue::WriteQueue(Store& store, std::size_t maxBatch) : store_(store), maxBatch_(maxBatch) {
    replier_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "lb-replies");
        reply();
    });
    for (int i = 0; i < std::max(1, store_.writers()); ++i) {
        writers_.emplace_back([this, i] {
            pthread_setname_np(pthread_self(), "lb-writer");
            write(i);
        });
    }
}

WriteQueue::~WriteQueue() { close(); }

// A later call finds stopping_ set and no writers left, and returns at once; this is what lets the
// destructor follow an explicit close.
void WriteQueue::close() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && writers_.empty()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // Writers leave only when pending_ is empty, and they add to finished_ until then. The reply
    // thread may be told to stop only after this join, or it could leave before the last batch
    // arrives.
    for (auto& t : writers_) t.join();
    writers_.clear();
    {
        std::lock_guard lock(replyMutex_);
        replyStopping_ = true;
    }
    replyWake_.notify_one();
    if (replier_.joinable()) replier_.join();
}

void WriteQueue::post(std::string lockId, Work work, Done done) {
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        refused = stopping_;
        if (!refused) {
            pending_.push_back(Job{std::move(lockId), std::move(work), std::move(done)});
            ++arrivals_;
        }
    }
    // A refusal runs on the caller's own thread, after the lock is released, so the callback may
    // use the queue again.
    if (refused) return done(false);
    wake_.notify_one();
}

void WriteQueue::handOffRepliesTo(Handoff handoff) {
    std::lock_guard lock(replyMutex_);
    handoff_ = std::move(handoff);
}

void WriteQueue::take(std::vector<Job>& batch) {
    while (!pending_.empty() && batch.size() < maxBatch_) {
        batch.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void WriteQueue::write(int writer) {
    std::vector<Job> batch;
    std::vector<std::string> lockIds;
    std::chrono::steady_clock::duration lastCommit{};
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;  // stopping, and everything queued has been written
            take(batch);
            // A last commit of 2 ms allows up to 1 ms of gathering. One shorter than 0.5 ms leaves
            // no room for even a single step, and neither does the zero before a writer's first
            // commit.
            const auto until = std::chrono::steady_clock::now() + lastCommit / 2;
            while (!stopping_ && batch.size() < maxBatch_ && std::chrono::steady_clock::now() + kGatherStep <= until) {
                const std::size_t before = arrivals_;
                lock.unlock();
                std::this_thread::sleep_for(kGatherStep);
                lock.lock();
                take(batch);
                // The arrival count is compared, not the batch size, because another writer may
                // have taken the jobs that came in during the sleep.
                if (arrivals_ == before) break;
            }
        }
        lockIds.clear();
        for (const Job& job : batch)
            if (!job.lockId.empty()) lockIds.push_back(job.lockId);
        // Sorted, distinct ids give all writers one locking order, so two batches sharing players
        // do not each wait for the other: b, a, b becomes a, b.
        std::sort(lockIds.begin(), lockIds.end());
        lockIds.erase(std::unique(lockIds.begin(), lockIds.end()), lockIds.end());
        bool committed = true;
        const auto started = std::chrono::steady_clock::now();
        try {
            store_.writeBatch(writer, lockIds, [&](WriteTxn& txn) {
                // The jobs are called in place and not moved from, since the store may run this
                // body again after a deadlock.
                for (Job& job : batch) job.work(txn);
            });
        } catch (const std::exception& e) {
            // The outcome is shared: when the transaction fails, every job in it is answered with
            // false, whichever one caused it.
            committed = false;
            std::fprintf(stderr, "write batch of %zu failed: %s\n", batch.size(), e.what());
        }
        lastCommit = std::chrono::steady_clock::now() - started;
        Finished f{{}, committed};
        f.done.reserve(batch.size());
        for (Job& job : batch) f.done.push_back(std::move(job.done));
        batch.clear();
        {
            std::lock_guard lock(replyMutex_);
            finished_.push_back(std::move(f));
        }
        replyWake_.notify_one();
    }
}

void WriteQueue::reply() {
    for (;;) {
        Finished f;
        Handoff handoff;
        {
            std::unique_lock lock(replyMutex_);
            replyWake_.wait(lock, [this] { return replyStopping_ || !finished_.empty(); });
            if (finished_.empty()) return;
            f = std::move(finished_.front());
            finished_.pop_front();
            // The handoff is copied under the lock and called outside it, so a change made
            // meanwhile counts from the next batch.
            handoff = handoff_;
        }
        if (!handoff) {
            for (Done& d : f.done) d(f.committed);
            continue;
        }
        for (std::size_t i = 0; i < f.done.size(); i += kRepliesPerHandoff) {
            const std::size_t end = std::min(f.done.size(), i + kRepliesPerHandoff);
            // std::function needs a copyable target, so the chunk sits behind a shared pointer;
            // copying the task then copies no callbacks.
            auto chunk = std::make_shared<std::vector<Done>>(std::make_move_iterator(f.done.begin() + long(i)),
                                                             std::make_move_iterator(f.done.begin() + long(end)));
            handoff([chunk, committed = f.committed] {
                for (Done& d : *chunk) d(committed);
            });
        }
    }
}

}  // namespace server
