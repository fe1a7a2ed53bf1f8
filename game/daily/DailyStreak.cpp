#include "game/daily/DailyStreak.h"

#include "engine/core/Settings.h"
#include "game/progress/SettingsKeys.h"

namespace {

int64_t lastWon(engine::Settings& s) { return s.getInt(SettingsKeys::kDailyLastWon, SettingsKeys::kDailyLastWonDefault); }

}  // namespace

int32_t DailyStreak::current(engine::Settings& settings, int64_t today) {
    const int64_t last = lastWon(settings);
    const int32_t streak = settings.getInt(SettingsKeys::kDailyStreak, SettingsKeys::kDailyStreakDefault);
    // Won today or yesterday: the streak still stands. A stored day after today (a clock set
    // back) keeps it too rather than taking the player's days away.
    if (last >= today - 1 && streak > 0) return streak;
    return 0;
}

bool DailyStreak::wonOn(engine::Settings& settings, int64_t today) { return lastWon(settings) == today; }

int32_t DailyStreak::recordWin(engine::Settings& settings, int64_t today) {
    const int64_t last = lastWon(settings);
    if (last == today) return current(settings, today);
    const int32_t before = current(settings, today);
    const int32_t streak = last == today - 1 ? before + 1 : 1;
    settings.setInt(SettingsKeys::kDailyStreak, streak);
    settings.setInt(SettingsKeys::kDailyLastWon, int32_t(today));
    settings.save();
    return streak;
}
