/*
 * Fills the menu's labels, opens its popups and turns the other touches into scene changes, opened
 * addresses or quitting. The start step registers with the name popup and onDestroy takes that
 * back, so the popup does not call a menu that is gone. A changed name travels from the popup
 * through OnChangeName to the label and on to the rank popup.
 */
#include "game/shell/MenuController.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerProfile.h"
#include "game/ranking/LeaderboardClient.h"
#include "game/ranking/NamePopup.h"
#include "game/ranking/RankPopup.h"
#include "game/ranking/SettingsPopup.h"
#include "game/services/AnalyticsController.h"

void MenuController::load(engine::FieldReader& f) {
    f.readComponent("namePopup", namePopup);
    f.require("rankPopup") && f.readComponent("rankPopup", rankPopup);
    f.readComponent("settingsPopup", settingsPopup);
    f.require("LevelText") && f.readComponent("LevelText", LevelText);
    // NameText is demanded only when the scene has a name popup, whose changes it must show;
    // without one it is read if present.
    if (f.has("namePopup"))
        f.require("NameText") && f.readComponent("NameText", NameText);
    else
        f.readComponent("NameText", NameText);
    f.read("RateURL", RateURL);
    f.read("MoreURL", MoreURL);
}

void MenuController::start() {
    engine::Runtime& rt = runtime();
    if (NamePopup* p = namePopup.get()) p->OnChangeName.add(this, &MenuController::OnChangeName);
    // The stored level counts from 0, so a stored 4 shows as 5; the 64-bit cast keeps the addition
    // from overflowing.
    if (LevelText) LevelText->setText(rt.strings().text(kLevelLabel) + std::to_string(int64_t(rt.settings().getInt("Level", 0)) + 1));
    if (NameText) NameText->setText(PlayerProfile::GetPlayerName());
    // Leaves "HARD" alone and writes "EASY" over everything else, an unset value included, so that
    // "MODE" holds one of the two after this line.
    if (rt.settings().getString("MODE", "") != "HARD") rt.settings().setString("MODE", "EASY");
    AnalyticsController::sendEvent("Menu");
    // A fresh install joins the leaderboard (when there is one) as soon as it reaches the menu.
    LeaderboardClient::of(rt).registerEarly(rt);
}

void MenuController::onDestroy() {
    // The popup may be destroyed before the menu; the handle then gives null and there is nothing
    // to unregister from.
    if (NamePopup* p = namePopup.get()) p->OnChangeName.remove(this, &MenuController::OnChangeName);
}

void MenuController::OnChangeName() {
    if (NameText) NameText->setText(PlayerProfile::GetPlayerName());
    if (RankPopup* p = rankPopup.get()) p->NameChanged();
}

void MenuController::TouchRank() { ShowPopupRank(); }

void MenuController::TouchChangeName() { ShowPopupChangeName(); }

void MenuController::TouchSettings() {
    if (SettingsPopup* p = settingsPopup.get()) p->object().setActive(true);
}

void MenuController::ShowPopupRank() {
    // Opening means switching on the object the popup sits on; with an unset handle the touch does
    // nothing.
    if (RankPopup* p = rankPopup.get()) p->object().setActive(true);
}

void MenuController::ShowPopupChangeName() {
    if (NamePopup* p = namePopup.get()) p->object().setActive(true);
}

void MenuController::StartGame() { runtime().loadScene("LoadGame"); }

void MenuController::GoToMenu() { runtime().loadScene("Menu"); }

void MenuController::RateUS() { runtime().platform().openUrl(RateURL); }

void MenuController::MoreGames() { runtime().platform().openUrl(MoreURL); }

void MenuController::Quit() { runtime().quit(); }
