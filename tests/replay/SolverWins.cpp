/*
 * Turns plays found by the solver into win records that the replay tests can hand to the verifier.
 * A level's play goes through recordOf, which copies the inputs frame by frame, and the caller
 * then adds the id, the level or date, and the hash of the level's bytes. Bytes of a set's level
 * come straight from the assets folder, those of a daily one are made from the calendar and
 * written into a temporary copy of that folder for the solver. Finished records are kept in static
 * maps without a lock, so calls have to come from one thread.
 */
#include "replay/SolverWins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <filesystem>
#include <unistd.h>

#include "common/daily/DailyCalendar.h"
#include "common/daily/DailyDate.h"
#include "engine/core/Time.h"
#include "tools/solver/Solver.h"
#include "game/ranking/WinRecorder.h"

namespace replay::testing {

std::vector<ShippedLevel> shippedLevels() {
    std::vector<ShippedLevel> out;
    for (auto set : {leaderboard::LevelSet::Easy, leaderboard::LevelSet::Hard})
        for (int i = 0; i < 20; ++i) out.push_back({set, i});
    return out;
}

std::string shippedBytes(const std::string& relativeFile) {
    // Opened as binary because the result is hashed, and a changed line ending would give another
    // hash. A file that cannot be opened reads as an empty string.
    std::ifstream in(std::string(GETAWAY_ASSETS_DIR) + "/" + relativeFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// Fills in only the seed and the frames, each of the same fixed length. What names the level is
// left to the caller.
WinRecord recordOf(const getaway::solver::Outcome& o) {
    WinRecord r;
    r.seed = 7;
    for (const auto& frame : o.inputs) r.frames.push_back(recordFrameOf(engine::Time::kHeadlessFrame, frame));
    return r;
}

}  // namespace

std::string dailyBytes(int64_t day) {
    std::string error;
    const auto calendar = getaway::daily::parseCalendar(shippedBytes("daily/calendar.json"), error);
    EXPECT_TRUE(calendar) << "data/daily/calendar.json: " << error;
    if (!calendar) return "";
    const auto pick = getaway::daily::pickDay(*calendar, day);
    // A day without a level gives an empty string and no test failure, unlike a calendar that
    // cannot be read.
    return pick ? getaway::daily::levelOf(*pick).text : "";
}

WinRecord dailySolverWin(int64_t day) {
    static std::map<int64_t, WinRecord> solved;
    if (auto it = solved.find(day); it != solved.end()) return it->second;
    const std::string bytes = dailyBytes(day);
    // The game places levels from inside its assets folder only: the solver plays the day's level
    // from a copy of the shipped one.
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("getaway-daily-wins-" + std::to_string(::getpid()));
    std::error_code ec;
    // A leftover folder has to go first, since fs::copy without an overwrite option reports an
    // error for files that already exist.
    fs::remove_all(root, ec);
    fs::copy(GETAWAY_ASSETS_DIR, root, fs::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << root << ": " << ec.message();
    const std::string file = "daily/" + getaway::daily::formatDate(day) + ".json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the solver reads it.
    std::ofstream(root / file, std::ios::binary) << bytes;
    getaway::solver::Options options;
    options.assetsDir = root.string();
    const getaway::solver::Outcome o = getaway::solver::solveLevel(file, options);
    fs::remove_all(root, ec);
    EXPECT_TRUE(o.won) << getaway::daily::formatDate(day) << ": " << o.detail;
    WinRecord r = recordOf(o);
    // One fixed id for each day: 2027-01-06 is day 20824, or 0x5158, which gives an id ending in
    // da11005158.
    r.id = hex64(0xda11000000ull + uint64_t(day));
    r.daily = getaway::daily::formatDate(day);
    r.levelData = levelDataHash(bytes);
    solved[day] = r;
    return r;
}

WinRecord solverWin(const ShippedLevel& level) {
    static std::map<std::string, WinRecord> solved;
    if (auto it = solved.find(level.file()); it != solved.end()) return it->second;
    const getaway::solver::Outcome o = getaway::solver::solveLevel(level.file());
    EXPECT_TRUE(o.won) << level.file() << ": " << o.detail;
    WinRecord r = recordOf(o);
    // The 100 keeps the sets apart: Easy takes the offsets 0 to 19 and Hard 100 to 119.
    r.id = hex64(0x5eed0000u + uint64_t(level.level) + (level.set == leaderboard::LevelSet::Hard ? 100 : 0));
    r.set = level.set;
    r.level = level.level;
    r.levelData = levelDataHash(shippedBytes(level.file()));
    solved[level.file()] = r;
    return r;
}

}  // namespace replay::testing
