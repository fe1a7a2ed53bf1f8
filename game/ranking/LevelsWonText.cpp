/*
 * Turns the stored progress into a levels-won count and that count into the plural-aware row text,
 * so the rank list and the player's own line word it alike.
 */
#include "game/ranking/LevelsWonText.h"

#include <algorithm>

#include "common/leaderboard/Progress.h"
#include "engine/core/StringTable.h"
#include "engine/core/Settings.h"
#include "game/progress/SettingsKeys.h"

std::string levelsWonText(const engine::StringTable& strings, int64_t levelsWon) {
    return strings.counted("rank.levels_won", static_cast<long long>(levelsWon));
}

int64_t storedLevelsWon(engine::Settings& settings) {
    leaderboard::Progress p;
    // Clamped to the shared leaderboard limits before the sum, like the hard-set count below: a
    // stored -3 there counts as 0.
    p.level = std::clamp(settings.getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault), leaderboard::kLevelMin,
                         leaderboard::kLevelMax);
    // A mode string other than the hard one counts as Easy.
    p.set = settings.getString(SettingsKeys::kMode, SettingsKeys::kModeDefault) == SettingsKeys::kModeHard
                ? leaderboard::LevelSet::Hard
                : leaderboard::LevelSet::Easy;
    p.hardSetsDone = std::clamp(settings.getInt(SettingsKeys::kHardSetsDone, SettingsKeys::kHardSetsDoneDefault), 0,
                                leaderboard::kHardSetsMax);
    return p.levelsWon();
}
