#include "game/gameplay/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "common/daily/DailyDate.h"
#include "engine/services/EventParameters.h"
#include "game/daily/DailyEndScreen.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyStreak.h"
#include "game/gameplay/LevelCompleteness.h"
#include "game/gameplay/PathCreator.h"
#include "game/services/AdController.h"
#include "game/services/AnalyticsController.h"

engine::Handle<GameManager> GameManager::instance;

namespace {

// Twenty-four full stops between the two copies of the count.
constexpr const char* kCountSeparator = "........................";

void show(const engine::ObjectHandle& o, bool on) {
    if (engine::Object* obj = o.get()) obj->setActive(on);
}

/// The daily's events carry the day played, as a number YYYYMMDD.
engine::EventParameters dailyParameters(int64_t day) {
    const std::string d = getaway::daily::formatDate(day);
    engine::EventParameters p;
    p.set("date", std::stoll(d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2)));
    return p;
}

}  // namespace

void GameManager::load(engine::FieldReader& f) {
    // Every reference is required; a missing one is reported here and skipped where it is used.
    if (f.require("LevelText")) f.readComponent("LevelText", LevelText);
    if (f.require("GameOverUI")) f.readObject("GameOverUI", GameOverUI);
    if (f.require("GameWinUI")) f.readObject("GameWinUI", GameWinUI);
    if (f.require("Tutorial")) f.readObject("Tutorial", Tutorial);
    if (f.require("RedAlert")) f.readObject("RedAlert", RedAlert);
    // A level file that cannot be read is reported by the reader and left out of its set.
    if (f.require("NormalLevels")) f.readTemplates("NormalLevels", NormalLevels);
    if (f.require("HardLevels")) f.readTemplates("HardLevels", HardLevels);
    f.read("Daily", Daily);
}

void GameManager::awake() {
    if (!instance) {
        instance = this;
        return;
    }
    if (instance.get() != this) runtime().destroy(&object());
}

void GameManager::start() {
    if (!claimed()) return;
    if (Daily) {
        startDaily();
        return;
    }
    engine::Runtime& rt = runtime();

    const bool easy = rt.settings().getString("MODE") == "EASY";
    Levels = easy ? NormalLevels : HardLevels;

    show(RedAlert, false);
    runnerCount_ = 0;
    levelEnded_ = false;
    show(GameOverUI, false);
    show(GameWinUI, false);

    levelIndex_ = rt.settings().getInt("Level", 0);
    const int32_t last = int32_t(Levels.size()) - 1;
    if (levelIndex_ > last) levelIndex_ = last;
    if (levelIndex_ < 0) {
        // No writer stores a negative index; playing the first level keeps the player going, and
        // the stored value is left for the next win to overwrite.
        if (!Levels.empty())
            rt.log().error("GameManager: stored \"Level\" is " + std::to_string(rt.settings().getInt("Level", 0)) +
                           ", below 0; playing the first level");
        levelIndex_ = 0;
    }

    if (LevelText) LevelText->setText(rt.strings().text("game.level") + std::to_string(levelIndex_ + 1));

    if (Levels.empty()) {
        // Nothing to place: the scene stays up so that its retry and menu buttons still work.
        rt.log().error(std::string("GameManager: the level set for mode \"") + rt.settings().getString("MODE") +
                       "\" (" + (easy ? "NormalLevels" : "HardLevels") +
                       ") holds no loadable level; nothing to play");
        return;
    }

    // Without the collision library no runner could park or be caught: rather than a yard that
    // cannot be won, the scene stays up with its retry and menu buttons and says why; the stored
    // progress is left as it is.
    if (auto* physics = rt.system<engine::PhysicsWorld>(); physics && !physics->openBackend()) {
        rt.log().error("GameManager: physics is unavailable; level " + std::to_string(levelIndex_ + 1) +
                       " is not placed");
        if (LevelText) {
            // Two lines in the badge that holds a level's number.
            LevelText->wrap = true;
            LevelText->fontSize = std::min(LevelText->fontSize, 44.0f);
            LevelText->minFontSize = 0.0f;
            LevelText->setText(rt.strings().text("game.unplayable"));
        }
        return;
    }

    const engine::TemplateRef& level = Levels[size_t(levelIndex_)];
    if (engine::Object* placed = rt.instantiate(level)) {
        // The level plays as built all the same; whoever made it learns why it cannot be won.
        if (const std::string missing = missingForAWin(*placed); !missing.empty())
            rt.log().error((level ? level->source : std::string("level")) + ": the level cannot be won as built: it has " +
                           missing);
    }

    if (levelIndex_ == 0) {
        show(Tutorial, true);
        startRoutine(EndTutorial());
    }

    AnalyticsController::sendEvent("LevelStart");

    if (levelIndex_ >= 1) AdController::ShowInterstitial();
}

void GameManager::startDaily() {
    engine::Runtime& rt = runtime();
    show(RedAlert, false);
    runnerCount_ = 0;
    levelEnded_ = false;
    show(GameOverUI, false);
    show(GameWinUI, false);
    show(Tutorial, false);
    levelIndex_ = 0;
    if (LevelText) LevelText->setText(rt.strings().text("daily.badge"));
    if (auto* physics = rt.system<engine::PhysicsWorld>(); physics && !physics->openBackend()) {
        rt.log().error("GameManager: physics is unavailable; the daily level is not placed");
        if (LevelText) LevelText->setText(rt.strings().text("game.unplayable"));
        return;
    }
    const engine::TemplateRef level = DailyLevel::level(rt);
    if (!level) return;  // the reason is in the log; the scene's menu button still works
    Levels = {level};
    if (engine::Object* placed = rt.instantiate(level))
        if (const std::string missing = missingForAWin(*placed); !missing.empty())
            rt.log().error(level->source + ": the level cannot be won as built: it has " + missing);
    engine::EventParameters p = dailyParameters(DailyLevel::today());
    AnalyticsController::sendEvent("DailyStart", &p);
}

void GameManager::update() {
    if (!claimed()) return;
    PathCreator* path = PathCreator::instance.get();
    if (path && path->Ready && runnerCount_ == score_) LevelCompleted();
}

void GameManager::TotalPrisonerCount(int32_t count) {
    runnerCount_ = count;
    runtime().log().info(std::to_string(count) + kCountSeparator + std::to_string(count));
}

void GameManager::UpdateScore() { ++score_; }

void GameManager::GameOver() {
    levelEnded_ = true;
    show(RedAlert, true);
    startRoutine(GameOverSceen());
}

void GameManager::LevelCompleted() {
    if (levelEnded_) return;
    if (Daily) {
        levelEnded_ = true;
        engine::Runtime& rt = runtime();
        const int64_t day = DailyLevel::today();
        engine::EventParameters p = dailyParameters(day);
        p.set("streak", DailyStreak::recordWin(rt.settings(), day));
        AnalyticsController::sendEvent("DailyWin", &p);
        DailyEndScreen::setOutcome(true, day);
        rt.loadScene("DailyEnd");
        return;
    }
    AnalyticsController::sendEvent("LevelComplete");
    ++levelIndex_;
    runtime().settings().setInt("Level", levelIndex_);
    runtime().loadScene("GameWin");
    levelEnded_ = true;
}

void GameManager::RetryLevel() { runtime().loadScene(Daily ? "Daily" : "LoadGame"); }

void GameManager::LoadMenu() { runtime().loadScene("Menu"); }

engine::Routine GameManager::EndTutorial() {
    co_await engine::WaitSeconds{4.0f};
    show(Tutorial, false);
    AnalyticsController::sendEvent("TutorialEnd");
}

engine::Routine GameManager::GameOverSceen() {
    co_await engine::WaitSeconds{2.0f};
    if (Daily) {
        if (!dailyLossSent_) {
            dailyLossSent_ = true;
            engine::EventParameters p = dailyParameters(DailyLevel::today());
            AnalyticsController::sendEvent("DailyLoss", &p);
        }
        DailyEndScreen::setOutcome(false, DailyLevel::today());
        runtime().loadScene("DailyEnd");
        co_return;
    }
    runtime().loadScene("GameOver");
}
