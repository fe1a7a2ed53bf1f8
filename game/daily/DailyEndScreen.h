#pragma once
// The daily's end screen ("DailyEnd"): escaped or caught, the day's date, the streak as it stands,
// and the way back into the day's level or to the menu. The outcome is handed over by the daily
// game scene just before it switches here.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

class DailyEndScreen : public engine::Component {
public:
    /// "Escaped!" or "Caught!" (optional).
    engine::Handle<engine::Text> Title;
    /// The day's date, "YYYY-MM-DD" (optional).
    engine::Handle<engine::Text> DateText;
    /// "DAYS IN A ROW: " and the streak (optional).
    engine::Handle<engine::Text> StreakText;

    void load(engine::FieldReader& f) override;
    /// Fills the texts from the last outcome and the stored streak.
    void start() override;

    /// Button: the day's level again.
    void PlayAgain();
    /// Button and back key: to the main menu.
    void GoToMenu();

    /// The outcome the daily game scene hands over: won or lost, on which day.
    static void setOutcome(bool won, int64_t day);
    static bool lastWon();
    static void resetClassState();
};
