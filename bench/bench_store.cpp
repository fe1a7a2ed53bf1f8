// The settings store's cost where a player waits on it:
//   BM_Store/win_save       a won level written and made durable (the store's write and the
//                           commit it makes at the end of the frame)
//   BM_Store/bare_commit    the floor: one row committed by SQLite alone, same journal and sync
//   BM_Store/open           opening a store that holds a player's progress
//   BM_Store/open_locked    the same while another process holds the file locked: the store must
//                           not wait for it
// links: engine_store engine_core
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/store/SqliteSettings.h"

namespace fs = std::filesystem;

namespace {

std::string scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("getaway-bench-store-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path p = dir / name;
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(p.string() + side);
    return p.string();
}

void seedProgress(const std::string& path, engine::Log& log) {
    engine::SqliteSettings s(path, log);
    s.setInt("Level", 12);
    s.setString("username", "ana");
    s.setString("MODE", "EASY");
    s.setInt("result_gdpr", 1);
    s.save();
}

void BM_WinSave(benchmark::State& state) {
    engine::Log log;
    log.setEcho(false);
    engine::SqliteSettings s(scratch("win.db"), log);
    int level = 0;
    double t = 0;
    for (auto _ : state) {
        s.setInt("Level", ++level);
        s.tick(t += 1.0 / 60.0);
    }
    if (s.pending()) state.SkipWithError("the store did not commit");
}

void BM_BareCommit(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch("bare.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE settings (key TEXT PRIMARY KEY "
                 "NOT NULL, int_value INTEGER, text_value TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, int_value) VALUES ('Level', ?1)", -1, &st, nullptr);
    int level = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, ++level);
        sqlite3_step(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_Open(benchmark::State& state, bool locked) {
    engine::Log log;
    log.setEcho(false);
    const std::string path = scratch(locked ? "locked.db" : "open.db");
    seedProgress(path, log);
    int release[2] = {-1, -1}, ready[2] = {-1, -1};
    pid_t holder = -1;
    if (locked) {
        if (pipe(release) != 0 || pipe(ready) != 0) return state.SkipWithError("no pipe");
        holder = fork();
        if (holder == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET int_value = int_value",
                         nullptr, nullptr, nullptr);
            const char b = 1;
            (void)!write(ready[1], &b, 1);
            char go = 0;
            (void)!read(release[0], &go, 1);
            _exit(0);
        }
        char b = 0;
        (void)!read(ready[0], &b, 1);
    }
    // The store reports the lock on stderr at every open; keep the benchmark's own output clean.
    const int savedStderr = dup(2);
    if (locked) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    for (auto _ : state) {
        engine::SqliteSettings s(path, log);
        benchmark::DoNotOptimize(s.getInt("Level"));
    }
    dup2(savedStderr, 2);
    close(savedStderr);
    if (holder > 0) {
        const char go = 1;
        (void)!write(release[1], &go, 1);
        waitpid(holder, nullptr, 0);
    }
}

}  // namespace

BENCHMARK(BM_WinSave)->Name("BM_Store/win_save")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCommit)->Name("BM_Store/bare_commit")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, plain, false)->Name("BM_Store/open")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Open, locked, true)->Name("BM_Store/open_locked")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
