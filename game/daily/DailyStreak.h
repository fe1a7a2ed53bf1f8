#pragma once
// The daily streak: days in a row with a daily level won, kept in the settings store under
// "DAILY_STREAK" (the count) and "DAILY_LAST_WON" (the day of the last win, days since
// 1970-01-01 UTC). A win on the day after the last one adds a day; a second win on the same day
// adds nothing; a day missed starts the count again. Nothing here touches "Level" or "MODE".
#include <cstdint>

namespace engine {
class Settings;
}

class DailyStreak {
public:
    DailyStreak() = delete;

    /// The streak as it stands on `today`: 0 once a day has been missed since the last win.
    static int32_t current(engine::Settings& settings, int64_t today);
    /// True when the daily of `today` has been won.
    static bool wonOn(engine::Settings& settings, int64_t today);
    /// Counts a win of the daily of `today` and saves the store; returns the streak after it.
    static int32_t recordWin(engine::Settings& settings, int64_t today);
};
