// The verifier plays records again on the shipped data: the solver's wins verify, and a record
// changed to lose, for another level, on other data, or broken, gets its own verdict.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/verify/RecordVerifier.h"
#include "replay/SolverWins.h"

using namespace replay;
using replay::testing::ShippedLevel;
namespace fs = std::filesystem;

namespace {

// Levels count from 0, so index 0 is level 1, index 7 is level 8 and index 12 is level 13.
// OtherShippedData relies on these choices: it changes Easy 8, removes the Hard set and leaves
// Easy 1 as it was.
constexpr ShippedLevel kEasy1{leaderboard::LevelSet::Easy, 0};
constexpr ShippedLevel kEasy8{leaderboard::LevelSet::Easy, 7};
constexpr ShippedLevel kHard13{leaderboard::LevelSet::Hard, 12};

class ShippedWin : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(ShippedWin, TheSolversWinVerifiesAndPlaysTheSameStatesEveryTime) {
    const WinRecord r = replay::testing::solverWin(GetParam());
    std::vector<uint64_t> first, second;
    // Collects the hash reported at every step. Comparing the whole lists also finds two replays
    // that part on the way and meet again at the end.
    const VerifyResult v = verifyRecord(r, [&](int, uint64_t h) { first.push_back(h); });
    EXPECT_EQ(v.verdict, VerifyVerdict::Won) << GetParam().file() << ": " << v.reason;
    EXPECT_EQ(v.steps, int(r.frames.size()));
    // A second replay in the same process, after the first left its traces behind.
    const VerifyResult again = verifyRecord(r, [&](int, uint64_t h) { second.push_back(h); });
    EXPECT_EQ(again.stateHash, v.stateHash);
    EXPECT_EQ(first, second);
    // The text the game sends reads back to the same record, which verifies the same.
    std::string error;
    // Sending must lose nothing: a frame time or position rounded on the way through the text
    // could lead to another play than the one recorded.
    const auto read = parseWinRecord(serialiseWinRecord(r), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, r);
    EXPECT_EQ(verifyRecordText(serialiseWinRecord(r)).stateHash, v.stateHash);
}

// Names the cases Easy1, Easy8 and Hard13. GoogleTest takes only letters, digits and underscores
// here, so file() with its slashes would not do.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedWin, ::testing::Values(kEasy1, kEasy8, kHard13),
                         [](const auto& info) { return info.param.name(); });

struct Change {
    const char* name;
    // Changes a copy of a record that wins, so whatever verdict follows comes from this change.
    std::function<void(WinRecord&)> apply;
    VerifyVerdict expected;
};

TEST(ChangedRecord, EachChangeGetsItsVerdict) {
    // A case that expects Lost has to stay well formed and carry the hash of the level it names,
    // or it would be refused before it is played.
    const std::vector<Change> changes = {
        {"the last second cut off, before the win",
         [](WinRecord& r) { r.frames.resize(r.frames.size() - 60); }, VerifyVerdict::Lost},
        {"the drag moved a fifth of the screen sideways",
         [](WinRecord& r) {
             // The clamp keeps the points on the screen. With a width of 540 the shift is 108, so
             // an x of 500 stops at 540 instead of reaching 608, which would be refused as
             // malformed and not as lost.
             for (auto& f : r.frames)
                 for (auto& e : f.events) e.x = std::min(e.x + float(r.screenWidth) / 5.0f, float(r.screenWidth));
         },
         VerifyVerdict::Lost},
        {"no input at all", [](WinRecord& r) { for (auto& f : r.frames) f.events.clear(); }, VerifyVerdict::Lost},
        {"played at half the frame length",
         [](WinRecord& r) { for (auto& f : r.frames) f.elapsed /= 2.0; }, VerifyVerdict::Lost},
        {"stated as another level, with that level's data",
         [](WinRecord& r) {
             // Level and hash change together here, so the record is accepted for play and the
             // inputs made for Easy 8 fail on Easy 2. The next case changes the level alone and is
             // stopped by the hash.
             r.level = 1;
             r.levelData = levelDataHash(replay::testing::shippedBytes(levelFileName(r.set, 1)));
         },
         VerifyVerdict::Lost},
        {"stated as another level, with its own data",
         [](WinRecord& r) { r.level = 1; }, VerifyVerdict::OtherLevelData},
        {"made on other level data", [](WinRecord& r) { r.levelData = "0123456789abcdef"; },
         VerifyVerdict::OtherLevelData},
        {"an event off the screen", [](WinRecord& r) { r.frames[10].events.push_back({PointerInput::Kind::Move, -5, 3}); },
         VerifyVerdict::Malformed},
        {"a frame back in time", [](WinRecord& r) { r.frames[3].elapsed = -0.01; }, VerifyVerdict::Malformed},
        {"more frames than a record holds",
         [](WinRecord& r) { r.frames.resize(kMaxFrames + 1, r.frames.back()); }, VerifyVerdict::TooLong},
    };
    const WinRecord won = replay::testing::solverWin(kEasy8);
    for (const Change& c : changes) {
        WinRecord r = won;
        c.apply(r);
        const VerifyResult v = verifyRecord(r);
        EXPECT_EQ(v.verdict, c.expected) << c.name << ": " << verdictCode(v.verdict) << " (" << v.reason << ")";
        // Each verdict in the table has to come with a reason, and that reason has to fit on one
        // line.
        EXPECT_FALSE(v.reason.empty()) << c.name;
        EXPECT_EQ(v.reason.find('\n'), std::string::npos) << c.name;
    }
}

/// A copy of the shipped data without the "HARD" levels, and with the eighth level changed by one
/// byte: the data of another version of the game.
class OtherShippedData : public ::testing::Test {
protected:
    // The process id keeps the copies of test programs running side by side apart.
    fs::path dir = fs::temp_directory_path() / ("getaway-verify-" + std::to_string(::getpid()));
    void SetUp() override {
        // No error code is passed, so a failed copy throws and the test does not go on with half
        // the data.
        fs::copy(GETAWAY_ASSETS_DIR, dir, fs::copy_options::recursive);
        fs::remove_all(dir / "levels" / "hard");
        // A line break at the end leaves the JSON as valid as before, so only the hash of the
        // bytes can tell the two files apart.
        std::ofstream(dir / "levels" / "easy" / "08.json", std::ios::app) << "\n";
        // The folder applies to the whole process, not just to this fixture.
        setVerifierDataDir(dir.string());
    }
    void TearDown() override {
        // Goes back to the shipped data before the copy is deleted, or later tests in this process
        // would look for levels in a folder that is gone.
        setVerifierDataDir(GETAWAY_ASSETS_DIR);
        fs::remove_all(dir);
    }
};

TEST_F(OtherShippedData, ARecordOnOlderDataIsToldToUpdateAndALevelTheDataLacksIsUnknown) {
    // solverWin hashes the file in GETAWAY_ASSETS_DIR whatever folder the verifier uses, so the
    // record carries the shipped hash and the verifier compares it with the changed copy.
    const VerifyResult older = verifyRecord(replay::testing::solverWin(kEasy8));
    EXPECT_EQ(older.verdict, VerifyVerdict::OtherLevelData) << older.reason;
    EXPECT_EQ(verdictCode(older.verdict), "update_game");
    // The file of this level is the same in both folders, so a change to one level does not spoil
    // the records of others.
    const VerifyResult same = verifyRecord(replay::testing::solverWin(kEasy1));
    EXPECT_EQ(same.verdict, VerifyVerdict::Won) << same.reason;
    const VerifyResult missing = verifyRecord(replay::testing::solverWin(kHard13));
    EXPECT_EQ(missing.verdict, VerifyVerdict::UnknownLevel) << missing.reason;
    EXPECT_EQ(verdictCode(missing.verdict), "unknown_level");
}

TEST(VerdictCodes, AreTheWireCodes) {
    // The codes are compared as literal text because others read them: update_game, the code of
    // OtherLevelData, is also the reason on which the game shows its update message.
    EXPECT_EQ(verdictCode(VerifyVerdict::Won), "won");
    EXPECT_EQ(verdictCode(VerifyVerdict::Lost), "lost");
    EXPECT_EQ(verdictCode(VerifyVerdict::UnknownLevel), "unknown_level");
    EXPECT_EQ(verdictCode(VerifyVerdict::OtherLevelData), "update_game");
    EXPECT_EQ(verdictCode(VerifyVerdict::Malformed), "malformed");
    EXPECT_EQ(verdictCode(VerifyVerdict::TooLong), "too_long");
}

}  // namespace

namespace {

// scripts/replay-across-builds: the forty levels' solver wins as record files, for the browser
// build's verifier to play again. Skipped unless it names a folder.
TEST(AcrossBuilds, TheFortySolverWinsVerifyAndAreWrittenAsRecords) {
    const char* out = std::getenv("GETAWAY_REPLAY_RECORDS_OUT");
    // An unset variable and an empty one both skip the test, so a normal run does not solve all
    // forty levels.
    if (!out || !*out) GTEST_SKIP() << "GETAWAY_REPLAY_RECORDS_OUT names no folder";
    for (const ShippedLevel& level : replay::testing::shippedLevels()) {
        // Levels already solved by other tests in this program come from the store in
        // SolverWins.cpp and are not solved again.
        const WinRecord r = replay::testing::solverWin(level);
        const VerifyResult v = verifyRecord(r);
        EXPECT_EQ(v.verdict, VerifyVerdict::Won) << level.file() << ": " << v.reason;
        // Files are named after the level, from Easy1.json to Hard20.json. The stream creates no
        // folders, so the one named has to exist.
        std::ofstream(fs::path(out) / (level.name() + ".json")) << serialiseWinRecord(r);
    }
}

}  // namespace
