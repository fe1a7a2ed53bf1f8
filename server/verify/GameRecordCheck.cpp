#include <mutex>

#include "common/replay/WinRecord.h"
#include "game/verify/RecordVerifier.h"
#include "server/verify/RecordCheck.h"

namespace server {

RecordChecker gameRecordChecker(const std::string& dataDir) {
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
        const replay::VerifyResult result = replay::verifyRecord(*record);
        out.won = result.verdict == replay::VerifyVerdict::Won;
        out.code = std::string(replay::verdictCode(result.verdict));
        out.message = result.reason;
        out.level = VerifiedWin{record->set, record->level};
        out.steps = result.steps;
        return out;
    };
}

}  // namespace server
