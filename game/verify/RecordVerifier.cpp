#include "game/verify/RecordVerifier.h"

namespace replay {

namespace {
std::string& dataDir() {
    static std::string dir;
    return dir;
}
}  // namespace

void setVerifierDataDir(std::string dir) { dataDir() = std::move(dir); }

std::string_view verdictCode(VerifyVerdict v) {
    switch (v) {
        case VerifyVerdict::Won: return "won";
        case VerifyVerdict::Lost: return "lost";
        case VerifyVerdict::UnknownLevel: return "unknown_level";
        case VerifyVerdict::OtherLevelData: return "update_game";
        case VerifyVerdict::Malformed: return "malformed";
        case VerifyVerdict::TooLong: return "too_long";
    }
    return "malformed";
}

VerifyResult verifyRecord(const WinRecord& record) {
    return {VerifyVerdict::Lost, "verification is not built yet", 0, 0};
}

}  // namespace replay
