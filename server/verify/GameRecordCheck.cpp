/*
 * Turns the JSON text of a win record into a verdict by parsing it and having the game's verifier
 * check it. Text that does not parse ends early with a code and message; a daily record is checked
 * against the level of its date, any other against its own set and level. Both paths then share
 * the code that copies the verdict, reason and step count into the result.
 */
#include <cmath>
#include <memory>
#include <mutex>

#include "common/daily/DailyDate.h"
#include "common/replay/WinRecord.h"
#include "game/verify/RecordVerifier.h"
#include "server/daily/DailyLevels.h"
#include "server/verify/RecordCheck.h"

namespace server {

namespace {

/// The days' levels, made from the calendar of the data records are verified against.
const leaderboard::DailyLevels& dailyLevels() {
    // Built on the first call, with the data directory as it stands then. The checker is handed
    // out only after gameRecordChecker has set that directory, so the order holds.
    static const leaderboard::DailyLevels levels(replay::verifierDataDir() + "/daily/calendar.json");
    return levels;
}

int32_t pressesOf(const replay::WinRecord& r) {
    int32_t n = 0;
    for (const replay::RecordFrame& f : r.frames)
        for (const replay::PointerInput& e : f.events) n += e.kind == replay::PointerInput::Kind::Press ? 1 : 0;
    return n;
}

}  // namespace

RecordChecker gameRecordChecker(const std::string& dataDir) {
    // The flag is shared by the whole process: only the first call's dataDir counts, and later
    // calls return a checker over the same data.
    static std::once_flag dataSet;
    std::call_once(dataSet, [&] {
        if (!dataDir.empty()) replay::setVerifierDataDir(dataDir);
    });
    return [](const std::string& text) {
        RecordCheck out;
        std::string error;
        replay::RecordFault fault = replay::RecordFault::Malformed;
        const std::optional<replay::WinRecord> record = replay::parseWinRecord(text, error, &fault);
        if (!record) {
            out.code = std::string(replay::verdictCode(fault == replay::RecordFault::TooLong
                                                           ? replay::VerifyVerdict::TooLong
                                                           : replay::VerifyVerdict::Malformed));
            out.message = error;
            return out;
        }
        replay::VerifyResult result;
        if (record->isDaily()) {
            const std::optional<int64_t> day = getaway::daily::parseDate(record->daily);
            if (!day) {
                out.code = std::string(replay::verdictCode(replay::VerifyVerdict::Malformed));
                out.message = "daily: " + record->daily + " is not a day";
                return out;
            }
            const std::optional<std::string> bytes = dailyLevels().levelText(*day);
            result = replay::verifyDailyRecord(*record, *day, bytes.value_or(""));
            // The reason is replaced only when the missing level is what decided the verdict; a
            // record that failed for another cause keeps its own.
            if (!bytes && result.verdict == replay::VerifyVerdict::UnknownLevel)
                result.reason = "the service has no daily level for " + record->daily +
                                (dailyLevels().ok() ? "" : " (" + dailyLevels().problem() + ")");
            // These fields are filled in whatever the verdict, so a reader must look at won before
            // using them.
            out.daily = *day;
            out.presses = pressesOf(*record);
            // Rounds to the nearest millisecond: 12.3456 seconds become 12346.
            out.milliseconds = std::llround(record->seconds() * 1000.0);
        } else {
            result = replay::verifyRecord(*record);
            out.level = VerifiedWin{record->set, record->level};
        }
        out.won = result.verdict == replay::VerifyVerdict::Won;
        out.code = std::string(replay::verdictCode(result.verdict));
        out.message = result.reason;
        out.steps = result.steps;
        return out;
    };
}

}  // namespace server
