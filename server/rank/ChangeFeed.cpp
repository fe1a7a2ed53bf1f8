#include "server/rank/ChangeFeed.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "server/rank/RankIndex.h"

namespace server {
namespace {

class FeedStore : public Store {
public:
    FeedStore(std::unique_ptr<Store> store, FeedOptions options) : store_(std::move(store)), options_(options) {
        tailLog_ = store_->openChangeLog();
        if (!tailLog_) throw std::runtime_error("this store keeps no change log to follow");
        for (int i = 0; i < store_->writers(); ++i) writerLogs_.push_back(store_->openChangeLog());
        std::lock_guard lock(applying_);
        reloadLocked(*tailLog_);
        tail_ = std::thread([this] { tail(); });
    }
    ~FeedStore() override {
        {
            std::lock_guard lock(stopMutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        tail_.join();
    }

    int writers() const override { return store_->writers(); }
    void writeBatch(int writer, const std::vector<std::string>& lockIds,
                    const std::function<void(WriteTxn&)>& body) override {
        store_->writeBatch(writer, lockIds, body);
        // Committed: the index takes the batch (and whatever committed before it) before any
        // reply of the batch goes out: straight away when it follows what the index holds,
        // else through the log. Should the log not answer, the tail thread catches up.
        BoardChange mine = store_->lastLogged(writer);
        if (mine.version == 0) return;
        {
            std::lock_guard lock(applying_);
            const int64_t at = applied_.load(std::memory_order_relaxed);
            if (mine.version <= at) return;
            if (mine.version == at + 1) {
                index_.apply(mine.rows);
                applied_.store(mine.version, std::memory_order_release);
                return;
            }
        }
        std::unique_ptr<ChangeLog>& log = writerLogs_.at(std::size_t(writer));
        try {
            if (!log) log = store_->openChangeLog();
            catchUp(*log);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rank index: the change log did not answer after a commit: %s\n", e.what());
            log.reset();
        }
    }
    std::unique_ptr<Reader> openReader() override { return indexedReader(store_->openReader(), index_); }
    const char* kind() const override { return store_->kind(); }
    bool seedSynthetic(int64_t n) override {
        if (!store_->seedSynthetic(n)) return false;
        std::lock_guard lock(applying_);
        reloadLocked(*tailLogForSeed());
        return true;
    }
    std::optional<LogStats> logStats() const override { return store_->logStats(); }
    std::unique_ptr<ChangeLog> openChangeLog() override { return store_->openChangeLog(); }

private:
    /// Applies what the log holds after the index's version, in one step for readers.
    void catchUp(ChangeLog& log) {
        const ChangesSince got = log.since(applied_.load(std::memory_order_acquire));
        std::lock_guard lock(applying_);
        const int64_t at = applied_.load(std::memory_order_relaxed);
        if (got.latest <= at) return;  // another thread applied it meanwhile
        std::vector<Row> rows;
        int64_t next = at + 1;
        for (const BoardChange& b : got.batches) {
            if (b.version < next) continue;
            if (b.version != next) break;  // a gap: trimmed past us, or a bulk change
            rows.insert(rows.end(), b.rows.begin(), b.rows.end());
            ++next;
        }
        if (next != got.latest + 1) {
            reloadLocked(log);
            return;
        }
        index_.apply(rows);
        applied_.store(got.latest, std::memory_order_release);
    }

    void reloadLocked(ChangeLog& log) {
        int64_t version = 0;
        index_.replaceWith([&](const std::function<void(const Row&)>& put) { version = log.snapshot(put); });
        applied_.store(version, std::memory_order_release);
    }

    ChangeLog* tailLogForSeed() {
        // Seeding runs before the service serves, while the tail thread may poll: a log of its own.
        if (!seedLog_) seedLog_ = store_->openChangeLog();
        return seedLog_.get();
    }

    void tail() {
        auto lastTrim = std::chrono::steady_clock::now();
        bool reported = false;
        std::unique_lock lock(stopMutex_);
        while (!stopped_.wait_for(lock, options_.poll, [this] { return stop_; })) {
            lock.unlock();
            try {
                if (!tailLog_) tailLog_ = store_->openChangeLog();
                catchUp(*tailLog_);
                if (std::chrono::steady_clock::now() - lastTrim >= options_.trimEvery) {
                    tailLog_->trim(options_.keepVersions);
                    lastTrim = std::chrono::steady_clock::now();
                }
                reported = false;
            } catch (const std::exception& e) {
                if (!reported) std::fprintf(stderr, "rank index: cannot follow the change log: %s\n", e.what());
                reported = true;
                tailLog_.reset();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            lock.lock();
        }
    }

    std::unique_ptr<Store> store_;
    FeedOptions options_;
    RankIndex index_;
    std::mutex applying_;  // one thread applies to the index at a time, in version order
    std::atomic<int64_t> applied_{0};  // the version the index holds
    std::unique_ptr<ChangeLog> tailLog_, seedLog_;
    std::vector<std::unique_ptr<ChangeLog>> writerLogs_;
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread tail_;
};

}  // namespace

std::unique_ptr<Store> withSharedRankIndex(std::unique_ptr<Store> store, FeedOptions options) {
    return std::make_unique<FeedStore>(std::move(store), options);
}

}  // namespace server
