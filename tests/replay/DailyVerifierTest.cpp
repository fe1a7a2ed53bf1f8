// A daily win is played again on the level bytes made for its date, in the game's "Daily" scene:
// the solver's win of a day's level verifies, a changed record loses, and a record of another day,
// on other bytes, or of a set's level is refused.
#include <gtest/gtest.h>

#include <functional>

#include "common/daily/DailyDate.h"
#include "game/verify/RecordVerifier.h"
#include "replay/SolverWins.h"

using namespace replay;

namespace {

// Every test here plays this one day. The date is also written out as text in the checks on the
// serialised record, so the two must change together. The calendar has to hold a level for the day
// after as well, because two of the cases step on to it.
const int64_t kDay = *getaway::daily::parseDate("2027-01-06");

TEST(DailyRecord, TheSolversWinOfTheDayVerifiesOnTheDaysBytesAndReadsBackAsTheSameRecord) {
    const WinRecord r = replay::testing::dailySolverWin(kDay);
    const std::string bytes = replay::testing::dailyBytes(kDay);
    const VerifyResult v = verifyDailyRecord(r, kDay, bytes);
    EXPECT_EQ(v.verdict, VerifyVerdict::Won) << v.reason;
    // As many steps as frames means the win came on the last frame of the record, with nothing
    // left over.
    EXPECT_EQ(v.steps, int(r.frames.size()));
    // A second replay in the same process has to end in the same state, or a verdict would depend
    // on what was played before it.
    EXPECT_EQ(verifyDailyRecord(r, kDay, bytes).stateHash, v.stateHash);

    const std::string text = serialiseWinRecord(r);
    // A daily record names its level by the date alone, and set and level are left out of the text
    // entirely.
    EXPECT_NE(text.find("\"daily\":\"2027-01-06\""), std::string::npos) << text.substr(0, 120);
    EXPECT_EQ(text.find("\"set\""), std::string::npos);
    EXPECT_EQ(text.find("\"level\""), std::string::npos);
    std::string error;
    const auto read = parseWinRecord(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, r);
}

struct DailyCase {
    const char* name;
    // Gets the record, the day asked for and the bytes handed to the verifier, so a case can make
    // any of the three disagree with the others.
    std::function<void(WinRecord&, int64_t& day, std::string& bytes)> apply;
    VerifyVerdict expected;
};

TEST(DailyRecord, EachChangeGetsItsVerdict) {
    const std::vector<DailyCase> cases = {
        {"the last second cut off, before the win",
         [](WinRecord& r, int64_t&, std::string&) { r.frames.resize(r.frames.size() - 60); }, VerifyVerdict::Lost},
        {"a minute of frames left over after the win",
         [](WinRecord& r, int64_t&, std::string&) {
             // 3600 frames of 1/60 s are one minute. They repeat the last frame's length, so the
             // record stays well formed and it is the play that is refused.
             r.frames.resize(r.frames.size() + 3600, RecordFrame{r.frames.back().elapsed, {}});
         },
         VerifyVerdict::Lost},
        {"no input at all",
         [](WinRecord& r, int64_t&, std::string&) { for (auto& f : r.frames) f.events.clear(); }, VerifyVerdict::Lost},
        {"the record names the next day, played on that day's bytes",
         [](WinRecord& r, int64_t& day, std::string& bytes) {
             // Day, bytes and date move on together, but r.levelData still holds the hash of the
             // first day's bytes. That hash is the one thing left that does not fit.
             ++day;
             bytes = replay::testing::dailyBytes(day);
             r.daily = getaway::daily::formatDate(day);
         },
         VerifyVerdict::OtherLevelData},
        {"the record of this day, offered for the next",
         [](WinRecord&, int64_t& day, std::string& bytes) {
             // The record keeps its own date while day and bytes move on. Its hash does not fit
             // the new bytes either, so UnknownLevel also shows that the date counts before the
             // bytes.
             ++day;
             bytes = replay::testing::dailyBytes(day);
         },
         VerifyVerdict::UnknownLevel},
        {"the day's bytes changed by one byte",
         [](WinRecord&, int64_t&, std::string& bytes) { bytes += "\n"; }, VerifyVerdict::OtherLevelData},
        {"the bytes changed and the record's hash changed with them, the level broken",
         [](WinRecord& r, int64_t&, std::string& bytes) {
             // With the hash made to fit, the broken level gets past the comparison of bytes, and
             // the verdict is Lost as for a play that does not win.
             bytes = "{}";
             r.levelData = levelDataHash(bytes);
         },
         VerifyVerdict::Lost},
        {"no level for the day", [](WinRecord&, int64_t&, std::string& bytes) { bytes.clear(); },
         VerifyVerdict::UnknownLevel},
        {"a set's record (the daily date taken away)",
         [](WinRecord& r, int64_t&, std::string&) { r.daily.clear(); }, VerifyVerdict::UnknownLevel},
        {"a date that is no day", [](WinRecord& r, int64_t&, std::string&) { r.daily = "2027-02-30"; },
         VerifyVerdict::Malformed},
    };
    const WinRecord won = replay::testing::dailySolverWin(kDay);
    for (const DailyCase& c : cases) {
        // Each case starts from fresh copies, so no change carries over into the next one.
        WinRecord r = won;
        int64_t day = kDay;
        std::string bytes = replay::testing::dailyBytes(kDay);
        c.apply(r, day, bytes);
        const VerifyResult v = verifyDailyRecord(r, day, bytes);
        EXPECT_EQ(v.verdict, c.expected) << c.name << ": " << verdictCode(v.verdict) << " (" << v.reason << ")";
        EXPECT_FALSE(v.reason.empty()) << c.name;
        EXPECT_EQ(v.reason.find('\n'), std::string::npos) << c.name;
    }
}

TEST(DailyRecord, IsNotPlayedAsASetsLevelAndASetsWinStillVerifiesAfterADaily) {
    // verifyRecord takes no day, so a daily record has nothing there to be matched with and is
    // refused as an unknown level.
    const VerifyResult asSet = verifyRecord(replay::testing::dailySolverWin(kDay));
    EXPECT_EQ(asSet.verdict, VerifyVerdict::UnknownLevel) << asSet.reason;
    const VerifyResult set = verifyRecord(replay::testing::solverWin({leaderboard::LevelSet::Easy, 0}));
    EXPECT_EQ(set.verdict, VerifyVerdict::Won) << set.reason;
}

TEST(DailyRecord, TheDateFieldIsReadStrictly) {
    const std::string text = serialiseWinRecord(replay::testing::dailySolverWin(kDay));
    // Puts the field in front of the others: substr(1) drops the opening brace, so {"a":1} with
    // "level":0 becomes {"level":0,"a":1}.
    const auto withField = [&](const std::string& field) { return "{" + field + "," + text.substr(1); };
    // Both fields are good in a set's record. They are refused here because the text already
    // carries a daily date.
    for (const std::string& bad : {withField("\"set\":\"EASY\""), withField("\"level\":0")}) {
        std::string error;
        EXPECT_FALSE(parseWinRecord(bad, error)) << bad.substr(0, 80);
    }
    std::string shifted = text;
    // The replacement is ten characters long like the date it covers, so the rest of the text
    // keeps its place and only the form of the date is wrong.
    shifted.replace(shifted.find("2027-01-06"), 10, "2027-1-6xx");
    std::string error;
    EXPECT_FALSE(parseWinRecord(shifted, error));
    EXPECT_NE(error.find("daily"), std::string::npos) << error;
}

}  // namespace
