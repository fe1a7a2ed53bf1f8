#include "replay/SolverWins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Time.h"
#include "tools/solver/Solver.h"

namespace replay::testing {

std::vector<ShippedLevel> shippedLevels() {
    std::vector<ShippedLevel> out;
    for (auto set : {leaderboard::LevelSet::Easy, leaderboard::LevelSet::Hard})
        for (int i = 0; i < 20; ++i) out.push_back({set, i});
    return out;
}

std::string shippedBytes(const std::string& relativeFile) {
    std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/" + relativeFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

WinRecord solverWin(const ShippedLevel& level) {
    static std::map<std::string, WinRecord> solved;
    if (auto it = solved.find(level.file()); it != solved.end()) return it->second;
    const getaway::solver::Outcome o = getaway::solver::solveLevel(level.file());
    EXPECT_TRUE(o.won) << level.file() << ": " << o.detail;
    WinRecord r;
    r.id = hex64(0x5eed0000u + uint64_t(level.level) + (level.set == leaderboard::LevelSet::Hard ? 100 : 0));
    r.set = level.set;
    r.level = level.level;
    r.levelData = levelDataHash(shippedBytes(level.file()));
    r.seed = 7;
    for (const auto& frame : o.inputs) {
        RecordFrame f;
        f.elapsed = engine::Time::kHeadlessFrame;
        for (const engine::PointerEvent& e : frame) {
            using K = engine::PointerEvent::Kind;
            f.events.push_back({e.kind == K::Press ? PointerInput::Kind::Press
                                : e.kind == K::Move ? PointerInput::Kind::Move
                                                    : PointerInput::Kind::Release,
                                e.position.x, e.position.y});
        }
        r.frames.push_back(std::move(f));
    }
    solved[level.file()] = r;
    return r;
}

}  // namespace replay::testing
