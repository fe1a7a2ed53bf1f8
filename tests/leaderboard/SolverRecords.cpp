/*
 * Has the solver play a shipped level or a day's daily level, and turns the inputs of its win into
 * a replay record. Both public makers work alike: they look in a static map, and on a miss they
 * solve, build the frames with fromInputs, add what names the level and the hash of its bytes, and
 * store the result. The caller gets a copy with its own id, so a test may damage its record
 * without spoiling later ones. A level that is not won throws before anything is stored. The maps
 * have no lock, so calls must not overlap between threads.
 */
#include "leaderboard/SolverRecords.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <filesystem>
#include <unistd.h>

#include "common/daily/DailyCalendar.h"
#include "common/daily/DailyDate.h"
#include "engine/core/Time.h"
#include "tools/solver/Solver.h"
#include "game/ranking/WinRecorder.h"

namespace lbtest {

namespace {

// Fills in only the seed and the frames, each with the same kHeadlessFrame. The caller must still
// set the level's name, its data hash and the id.
replay::WinRecord fromInputs(const getaway::solver::Outcome& o) {
    replay::WinRecord r;
    r.seed = 7;
    for (const auto& frame : o.inputs) r.frames.push_back(recordFrameOf(engine::Time::kHeadlessFrame, frame));
    return r;
}

}  // namespace

replay::WinRecord solverRecord(leaderboard::LevelSet set, int index, const std::string& id) {
    static std::map<std::string, replay::WinRecord> solved;
    // The file name covers both set and index, so it serves as the key: easy 1 and hard 1 do not
    // share an entry.
    const std::string file = replay::levelFileName(set, index);
    auto it = solved.find(file);
    if (it == solved.end()) {
        const getaway::solver::Outcome o = getaway::solver::solveLevel(file);
        if (!o.won) throw std::runtime_error("the solver does not win " + file + ": " + o.detail);
        // Opened as binary because the hash is taken over the file's exact bytes; a changed line
        // ending would give another hash.
        std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/" + file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        replay::WinRecord r = fromInputs(o);
        r.set = set;
        r.level = index;
        r.levelData = replay::levelDataHash(bytes.str());
        it = solved.emplace(file, std::move(r)).first;
    }
    replay::WinRecord r = it->second;
    r.id = id;
    return r;
}

replay::WinRecord dailySolverRecord(int64_t day, const std::string& id) {
    static std::map<int64_t, replay::WinRecord> solved;
    auto it = solved.find(day);
    if (it == solved.end()) {
        std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/daily/calendar.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto calendar = getaway::daily::parseCalendar(text.str(), error);
        if (!calendar) throw std::runtime_error("data/daily/calendar.json: " + error);
        const auto pick = getaway::daily::pickDay(*calendar, day);
        if (!pick) throw std::runtime_error("no daily level for " + getaway::daily::formatDate(day));
        const std::string bytes = getaway::daily::levelOf(*pick).text;
        // The game places levels from inside its assets folder only: the solver plays the day's
        // level from a copy of the shipped one.
        namespace fs = std::filesystem;
        // The process id in the name keeps test programs that run side by side out of each other's
        // copy. A leftover folder of the same name is removed first.
        const fs::path root = fs::temp_directory_path() / ("getaway-lb-daily-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::copy(GETAWAY_ASSETS_DIR, root, fs::copy_options::recursive, ec);
        const std::string file = "daily/" + getaway::daily::formatDate(day) + ".json";
        // The stream is a temporary, destroyed at the end of this statement, so the level is
        // flushed and closed before the solver opens it.
        std::ofstream(root / file, std::ios::binary) << bytes;
        getaway::solver::Options options;
        options.assetsDir = root.string();
        const getaway::solver::Outcome o = getaway::solver::solveLevel(file, options);
        // Removed before the result is looked at, so the copy is gone even when the next line
        // throws.
        fs::remove_all(root, ec);
        if (!o.won) throw std::runtime_error("the solver does not win the daily of " + getaway::daily::formatDate(day) + ": " + o.detail);
        replay::WinRecord r = fromInputs(o);
        // A daily record is named by its date; set and level are left as they were. The hash is of
        // the same bytes the solver was given.
        r.daily = getaway::daily::formatDate(day);
        r.levelData = replay::levelDataHash(bytes);
        it = solved.emplace(day, std::move(r)).first;
    }
    replay::WinRecord r = it->second;
    r.id = id;
    return r;
}

std::string recordText(const replay::WinRecord& record) { return replay::serialiseWinRecord(record); }

}  // namespace lbtest
