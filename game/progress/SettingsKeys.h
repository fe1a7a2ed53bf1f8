#pragma once
// The one catalogue of the settings keys the game reads and writes, with the defaults every
// reader passes. No other key is used.
//
//   key               type    default  meaning
//   "Level"           int32   0        0-based index, within the current set, of the level played next
//   "MODE"            string  ""       the current level set, "EASY" or "HARD"
//   "username"        string  ""       the display name; "" counts as no name
//   "result_gdpr"     int32   0        the consent question has been answered
//   "result_gdpr_sdk" int32   0        the answer on personalised ads: 1 yes, anything else no; read by the
//                                      ad layer and the app-events service, changed in the settings popup
//   "SESSIONS_COUNT"  int32   0        sessions counted on this device
//   "USER_GROUP_AD"   int32   -1       never stored; only logged by the ad controller
//   "HARD_SETS_DONE"  int32   0        "HARD" sets played to their end (each one goes back to "EASY")
//   "LEADERBOARD_USER_ID" string ""    this install's player id on the leaderboard service
//   "LEADERBOARD_TOKEN"   string ""    its secret token; never logged or traced
//   "DAILY_STREAK"    int32   0        days in a row with the daily level won (game/daily/DailyStreak.h)
//   "DAILY_LAST_WON"  int32   -1       the day of the last daily win, days since 1970-01-01 UTC
#include <cstdint>

namespace SettingsKeys {

inline constexpr const char* kLevel = "Level";
inline constexpr const char* kMode = "MODE";
inline constexpr const char* kUsername = "username";
inline constexpr const char* kResultGdpr = "result_gdpr";
inline constexpr const char* kResultGdprSdk = "result_gdpr_sdk";
inline constexpr const char* kSessionsCount = "SESSIONS_COUNT";
inline constexpr const char* kUserGroupAd = "USER_GROUP_AD";
inline constexpr const char* kHardSetsDone = "HARD_SETS_DONE";
inline constexpr const char* kLeaderboardUserId = "LEADERBOARD_USER_ID";
inline constexpr const char* kLeaderboardToken = "LEADERBOARD_TOKEN";
inline constexpr const char* kDailyStreak = "DAILY_STREAK";
inline constexpr const char* kDailyLastWon = "DAILY_LAST_WON";

inline constexpr int32_t kLevelDefault = 0;
inline constexpr const char* kModeDefault = "";
inline constexpr int32_t kResultGdprDefault = 0;
inline constexpr int32_t kResultGdprSdkDefault = 0;
inline constexpr int32_t kSessionsCountDefault = 0;
inline constexpr int32_t kUserGroupAdDefault = -1;
inline constexpr int32_t kHardSetsDoneDefault = 0;
inline constexpr int32_t kDailyStreakDefault = 0;
inline constexpr int32_t kDailyLastWonDefault = -1;

/// The values "MODE" holds once the menu has started.
inline constexpr const char* kModeEasy = "EASY";
inline constexpr const char* kModeHard = "HARD";

}  // namespace SettingsKeys
