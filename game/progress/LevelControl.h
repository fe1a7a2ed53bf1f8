#pragma once
// The win screen's controller: shows the next level's number, reports the level reached, and
// moves the player on (next level, the level just won again, or the next level set).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
class UiRect;
}

class LevelControl : public engine::Component {
public:
    /// Levels to a set: a stored "Level" of this or more means the set is finished.
    static constexpr int32_t kLevelsPerSet = 20;

    /// Shows `level` as the scene gives it (optional).
    engine::Handle<engine::Text> txtLevel;
    /// Shows the next level's number (optional); when set, `level` comes from the store at start.
    engine::Handle<engine::Text> txtNextLevel;
    /// The set's progress after the win, as "7 / 20" (optional).
    engine::Handle<engine::Text> progressText;
    /// A bar's fill, anchored at its left edge, sized to the share of the set won (optional).
    engine::Handle<engine::UiRect> progressFill;
    /// 1-based number of the level the start-game touch plays.
    int32_t level = 0;

    void load(engine::FieldReader& f) override;
    /// Fills the texts and the set's progress and, with a next-level text, reports "level_achieved".
    void start() override;

    /// Plays the level `level` (in the win scene: the level just won) and saves at once.
    void TouchStartGame();
    /// Goes on to the next level, or past the end of a set to the next set.
    void NextGame();
    /// Back on the win screen: to the menu (the level reached is already stored).
    void GoToMenu();
    /// Logs "level_achieved" straight to the app-events service, with "level" and the value.
    void LogLevel_achievedEvent(int64_t level, double valueToSum);

private:
    void showSetProgress();
};
