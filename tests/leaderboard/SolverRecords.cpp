#include "leaderboard/SolverRecords.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/Time.h"
#include "tools/solver/Solver.h"

namespace lbtest {

replay::WinRecord solverRecord(leaderboard::LevelSet set, int index, const std::string& id) {
    static std::map<std::string, replay::WinRecord> solved;
    const std::string file = replay::levelFileName(set, index);
    auto it = solved.find(file);
    if (it == solved.end()) {
        const getaway::solver::Outcome o = getaway::solver::solveLevel(file);
        if (!o.won) throw std::runtime_error("the solver does not win " + file + ": " + o.detail);
        std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/" + file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        replay::WinRecord r;
        r.set = set;
        r.level = index;
        r.levelData = replay::levelDataHash(bytes.str());
        r.seed = 7;
        for (const auto& frame : o.inputs) {
            replay::RecordFrame f;
            f.elapsed = engine::Time::kHeadlessFrame;
            for (const engine::PointerEvent& e : frame) {
                using K = engine::PointerEvent::Kind;
                f.events.push_back({e.kind == K::Press  ? replay::PointerInput::Kind::Press
                                    : e.kind == K::Move ? replay::PointerInput::Kind::Move
                                                        : replay::PointerInput::Kind::Release,
                                    e.position.x, e.position.y});
            }
            r.frames.push_back(std::move(f));
        }
        it = solved.emplace(file, std::move(r)).first;
    }
    replay::WinRecord r = it->second;
    r.id = id;
    return r;
}

std::string recordText(const replay::WinRecord& record) { return replay::serialiseWinRecord(record); }

}  // namespace lbtest
