#include "game/progress/LevelControl.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/services/AppEventsSdk.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/progress/SettingsKeys.h"

void LevelControl::load(engine::FieldReader& f) {
    f.readComponent("txtLevel", txtLevel);
    f.readComponent("txtNextLevel", txtNextLevel);
    f.read("level", level);
    f.readComponent("progressText", progressText);
    f.readComponent("progressFill", progressFill);
}

void LevelControl::start() {
    if (engine::Text* t = txtLevel.get()) t->setText(std::to_string(level));
    engine::Text* next = txtNextLevel.get();
    if (!next) return;
    level = runtime().settings().getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    next->setText(std::to_string(int64_t(level) + 1));
    LogLevel_achievedEvent(int64_t(level) + 1, 0.0);
    showSetProgress();
}

void LevelControl::showSetProgress() {
    // The stored level counts the levels of the set won so far.
    const int32_t won = std::clamp(level, 0, kLevelsPerSet);
    if (engine::Text* t = progressText.get()) t->setText(std::to_string(won) + " / " + std::to_string(kLevelsPerSet));
    if (engine::UiRect* r = progressFill.get()) r->size.x *= float(won) / float(kLevelsPerSet);
}

void LevelControl::TouchStartGame() {
    engine::Settings& store = runtime().settings();
    // An editor value of 0 would otherwise store -1, an index no level set has.
    store.setInt(SettingsKeys::kLevel, int32_t(std::max<int64_t>(int64_t(level) - 1, 0)));
    store.save();
    runtime().loadScene("LoadGame");
}

void LevelControl::GoToMenu() { runtime().loadScene("Menu"); }

void LevelControl::NextGame() {
    engine::Runtime& rt = runtime();
    engine::Settings& store = rt.settings();
    level = store.getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    if (level < kLevelsPerSet) {
        rt.loadScene("LoadGame");
        return;
    }
    if (store.getString(SettingsKeys::kMode, SettingsKeys::kModeDefault) == SettingsKeys::kModeEasy) {
        // The hard set starts at its own first level, straight from the win screen.
        store.setString(SettingsKeys::kMode, SettingsKeys::kModeHard);
        store.setInt(SettingsKeys::kLevel, 0);
        rt.loadScene("LoadGame");
        return;
    }
    rt.loadScene("Menu");
    // A finished "HARD" set starts over on "EASY"; the count keeps the leaderboard's order.
    store.setInt(SettingsKeys::kHardSetsDone,
                 store.getInt(SettingsKeys::kHardSetsDone, SettingsKeys::kHardSetsDoneDefault) + 1);
    store.setInt(SettingsKeys::kLevel, 1);
    store.setString(SettingsKeys::kMode, SettingsKeys::kModeEasy);
}

void LevelControl::LogLevel_achievedEvent(int64_t level, double valueToSum) {
    engine::EventParameters parameters{{"level", level}};
    runtime().service<engine::AppEventsSdk>().logAppEvent("level_achieved", float(valueToSum), parameters);
}
