/*
 * Shows the result of a daily attempt from two file-level variables. setOutcome has to store the
 * result before the scene's start reads it; with nothing stored, the screen shows a loss.
 */
#include "game/daily/DailyEndScreen.h"

#include <string>

#include "common/daily/DailyDate.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyStreak.h"

namespace {

bool gWon = false;
int64_t gDay = -1;

}  // namespace

void DailyEndScreen::load(engine::FieldReader& f) {
    f.readComponent("Title", Title);
    f.readComponent("DateText", DateText);
    f.readComponent("StreakText", StreakText);
}

void DailyEndScreen::start() {
    engine::Runtime& rt = runtime();
    // A stored day of -1 means no outcome was handed over; day 0 still counts as a real one.
    const int64_t day = gDay >= 0 ? gDay : DailyLevel::today();
    if (Title) Title->setText(rt.strings().text(gWon ? "game.escaped" : "game.caught"));
    if (DateText) DateText->setText(getaway::daily::formatDate(day));
    // The streak is reckoned for the day played, so a game finished after midnight isn't judged by
    // the new date.
    if (StreakText)
        StreakText->setText(rt.strings().text("daily.streak") + std::to_string(DailyStreak::current(rt.settings(), day)));
}

void DailyEndScreen::PlayAgain() { runtime().loadScene("Daily"); }

void DailyEndScreen::GoToMenu() { runtime().loadScene("Menu"); }

void DailyEndScreen::setOutcome(bool won, int64_t day) {
    gWon = won;
    gDay = day;
}

bool DailyEndScreen::lastWon() { return gWon; }

void DailyEndScreen::resetClassState() {
    gWon = false;
    gDay = -1;
}
