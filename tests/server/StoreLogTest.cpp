// The embedded store's write-ahead log is copied back into the database as it fills, so the
// log stays within its bound and the database file holds the board: a few thousand durable
// submissions through the board's own write path, with pages being read all the while.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/rank/Board.h"
#include "server/store/Store.h"
#include "server/store/WriteQueue.h"

namespace {

namespace fs = std::filesystem;

int64_t fileSize(const fs::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("getaway-store-log-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

/// Counts down to zero and lets a waiter through.
class Latch {
public:
    explicit Latch(int n) : left_(n) {}
    void done() {
        std::lock_guard lock(m_);
        if (--left_ == 0) cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return left_ <= 0; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int left_;
};

}  // namespace

TEST(StoreLog, StaysWithinItsBoundWhileThousandsOfSubmissionsArriveAndReachesTheDatabase) {
    TempFolder dir;
    const fs::path file = dir.path / "board.sqlite3";
    const fs::path log = dir.path / "board.sqlite3-wal";
    // Small bounds, so that a few thousand submissions fill the log many times over.
    const server::LogLimits limits{256 * 1024, 4 * 1024 * 1024};
    constexpr int kPlayers = 600, kRounds = 5;
    std::atomic<int64_t> largestLogFile{0};
    {
        auto store = server::openSqliteStore(file.string(), limits);
        server::WriteQueue writes(*store);
        server::Board board(*store, writes, server::Rules{std::nullopt, 1000, true});

        std::vector<std::pair<std::string, std::string>> players(kPlayers);
        {
            Latch registered(kPlayers);
            for (auto& p : players)
                board.registerPlayer(
                    [&](const std::string& id, const std::string& token) {
                        p = {id, token};
                        registered.done();
                    },
                    [&](server::Failure) { registered.done(); });
            registered.wait();
        }

        // Readers keep reading pages from the log all the while, as serving threads would.
        std::atomic<bool> stop{false};
        std::vector<std::thread> readers;
        for (int t = 0; t < 3; ++t)
            readers.emplace_back([&] {
                while (!stop) {
                    board.top(std::nullopt, std::nullopt, 50);
                    const int64_t now = fileSize(log);
                    int64_t seen = largestLogFile;
                    while (now > seen && !largestLogFile.compare_exchange_weak(seen, now)) {
                    }
                }
            });

        // A few at a time, as players send them: many small commits, each adding to the log.
        std::atomic<int> failed{0};
        constexpr int kInFlight = 16;
        std::mutex m;
        std::condition_variable cv;
        int inFlight = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kPlayers; ++i) {
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return inFlight < kInFlight; });
                    ++inFlight;
                }
                const auto finished = [&] {
                    std::lock_guard lock(m);
                    --inFlight;
                    cv.notify_all();
                };
                const leaderboard::Progress progress{round, leaderboard::LevelSet(i % 2), (i * 7) % 21};
                board.submit(players[i].first, players[i].second,
                             server::Submission{"player " + std::to_string(i), progress},
                             [finished](server::Row) { finished(); },
                             [&failed, finished](server::Failure) {
                                 ++failed;
                                 finished();
                             });
            }
        }
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return inFlight == 0; });
        }
        stop = true;
        for (auto& t : readers) t.join();
        // One last submission, with nothing after it: the writer empties the log only before a
        // next batch, so only the checkpointer can carry these pages into the database file.
        {
            Latch last(1);
            board.submit(players[0].first, players[0].second,
                         server::Submission{"player 0", leaderboard::Progress{kRounds, leaderboard::LevelSet(0), 20}},
                         [&](server::Row) { last.done(); },
                         [&](server::Failure) {
                             ++failed;
                             last.done();
                         });
            last.wait();
        }
        EXPECT_EQ(failed, 0);

        const server::LogStats stats = *store->logStats();
        const int64_t page = 4096;
        EXPECT_GT(stats.checkpoints, 0);
        EXPECT_GT(stats.restarts, 0) << "the log never started over";
        // Within its bound whoever emptied it: the checkpointer alone on a quiet machine, the
        // writer holding its next batch when the checkpointer falls behind (a loaded one).
        EXPECT_LT(stats.largestLogPages * page, limits.limitBytes);
        EXPECT_LT(largestLogFile, limits.limitBytes);

        EXPECT_EQ(store->openReader()->rankedPlayers(), kPlayers);

        // Idle, the log's last pages reach the database within a moment: the database file on
        // its own, without the log beside it, holds the whole board.
        int64_t inFileAlone = -1;
        for (int i = 0; i < 40 && (inFileAlone != kPlayers || store->logStats()->pagesCopiedBeside == 0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const fs::path copy = dir.path / ("alone-" + std::to_string(i) + ".sqlite3");
            fs::copy_file(file, copy);
            try {
                inFileAlone = server::openSqliteStore(copy.string())->openReader()->rankedPlayers();
            } catch (const std::exception&) {
                // Copied while a checkpoint was writing it: try again.
            }
        }
        EXPECT_EQ(inFileAlone, kPlayers) << "the log's pages did not reach the database file";
        // The checkpointer itself copied pages (under load where the machine lets it, else the
        // last submission's once idle): it used to find the log closed and copy nothing.
        EXPECT_GT(store->logStats()->pagesCopiedBeside, 0) << "the checkpointer copied nothing";
    }
    EXPECT_LT(fileSize(log), limits.limitBytes);
}
