#pragma once
// The controller of one attempt at a level: picks the set and the level from the stored progress,
// places the level, and declares the win or the loss.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace engine {
class Text;
}

class GameManager : public engine::Component {
public:
    /// The live controller of the game scene; empty once its object is gone.
    static engine::Handle<GameManager> instance;

    /// Shows "Level " and the level number.
    engine::Handle<engine::Text> LevelText;
    /// Panels hidden when the attempt begins.
    engine::ObjectHandle GameOverUI;
    engine::ObjectHandle GameWinUI;
    /// Shown on the first level of a set for four seconds.
    engine::ObjectHandle Tutorial;
    /// Shown from the first loss until the scene switches.
    engine::ObjectHandle RedAlert;
    /// The two ordered level sets; "EASY" plays the first, any other mode the second.
    std::vector<engine::TemplateRef> NormalLevels;
    std::vector<engine::TemplateRef> HardLevels;
    /// The set in use, chosen when the attempt begins.
    std::vector<engine::TemplateRef> Levels;
    /// The "Daily" scene's controller: plays the day's level (game/daily/DailyLevel.h) instead of
    /// the stored set and place, and never reads or writes "Level" or "MODE". A win counts the
    /// streak and a win or a loss ends on "DailyEnd"; it sends "DailyStart", "DailyWin" and
    /// "DailyLoss" instead of the set's events, shows no tutorial and no between-levels ad.
    bool Daily = false;

    /// A runner group's size; replaces any earlier report.
    void TotalPrisonerCount(int32_t count);
    /// One more runner has parked. Unguarded: the win test compares for equality.
    void UpdateScore();
    /// Declares the loss: the alert shows and the "GameOver" scene follows two seconds later.
    /// Every call starts one more two-second wait; the first to finish switches.
    void GameOver();
    /// Declares the win once: logs it, stores the next level index, switches to "GameWin".
    void LevelCompleted();
    /// Button: plays the level again through the loading scene.
    void RetryLevel();
    /// Button: back to the main menu.
    void LoadMenu();

    /// 0-based index, within `Levels`, of the level being played.
    int32_t levelIndex() const { return levelIndex_; }
    int32_t runnerCount() const { return runnerCount_; }
    int32_t score() const { return score_; }
    /// Set by a win or a loss; while set, no win is declared.
    bool levelEnded() const { return levelEnded_; }

    void load(engine::FieldReader& fields) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    void startDaily();
    engine::Routine EndTutorial();
    engine::Routine GameOverSceen();
    /// False for a second controller, which only waits for its own destruction.
    bool claimed() const { return instance.get() == this; }

    int32_t levelIndex_ = 0;
    int32_t runnerCount_ = 0;
    int32_t score_ = 0;
    bool levelEnded_ = false;
    bool dailyLossSent_ = false;
};
