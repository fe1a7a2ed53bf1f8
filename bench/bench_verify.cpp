// links: getaway_verify getaway_solver
// The cost of playing a record again: the solver's win of each of the forty shipped levels, as
// a record, verified again and again on one thread; the thread's CPU time per verification (its
// median and 99th percentile over all of them) and what that makes per core. With --records FILE
// it also writes the forty records, one JSON a line, for the service's submit benchmark.
//   bench_verify [--repeat N] [--records FILE]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/replay/WinRecord.h"
#include "engine/core/Time.h"
#include "game/verify/RecordVerifier.h"
#include "tools/solver/Solver.h"
#include "game/ranking/WinRecorder.h"

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

replay::WinRecord recordOf(leaderboard::LevelSet set, int index, const getaway::solver::Outcome& o) {
    const std::string file = replay::levelFileName(set, index);
    std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/" + file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    replay::WinRecord r;
    r.id = replay::hex64(0xbe00 + uint64_t(int(set) * 20 + index));
    r.set = set;
    r.level = index;
    r.levelData = replay::levelDataHash(bytes.str());
    r.seed = 7;
    for (const auto& frame : o.inputs) r.frames.push_back(recordFrameOf(engine::Time::kHeadlessFrame, frame));
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    std::string recordsFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--records") && i + 1 < argc) recordsFile = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_verify [--repeat N] [--records FILE]\n");
            return 2;
        }
    }
    std::vector<replay::WinRecord> records;
    for (auto set : {leaderboard::LevelSet::Easy, leaderboard::LevelSet::Hard})
        for (int index = 0; index < 20; ++index) {
            const getaway::solver::Outcome o = getaway::solver::solveLevel(replay::levelFileName(set, index));
            if (!o.won) {
                std::fprintf(stderr, "bench_verify: the solver does not win %s\n",
                             replay::levelFileName(set, index).c_str());
                return 1;
            }
            records.push_back(recordOf(set, index, o));
        }
    if (!recordsFile.empty()) {
        std::ofstream out(recordsFile);
        for (const auto& r : records) out << replay::serialiseWinRecord(r) << "\n";
    }
    std::vector<double> ms;
    int won = 0;
    for (int k = 0; k < repeat; ++k)
        for (const auto& r : records) {
            const double t0 = threadCpuMs();
            const replay::VerifyResult v = replay::verifyRecord(r);
            ms.push_back(threadCpuMs() - t0);
            won += v.verdict == replay::VerifyVerdict::Won;
        }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    double total = 0;
    for (double m : ms) total += m;
    std::printf("verify_median_ms=%.2f verify_p99_ms=%.2f per_core_per_s=%.1f won=%d of=%zu\n", median, p99,
                1000.0 * double(ms.size()) / total, won, ms.size());
    return won == int(ms.size()) ? 0 : 1;
}
