/*
 * Reports the player's progress and shows the board that comes back. The first activation fills
 * the player's own line from local data, then takes one of two routes: a submission when the level
 * changed or win records wait, otherwise a plain read if a service is configured. Both routes
 * start the CheckLoading countdown before their request and end in apply, which stops the
 * countdown and fills in the rank, the message and the list. A name change submits too, but starts
 * no countdown.
 */
#include "game/ranking/RankPopup.h"

#include <algorithm>
#include <string>

#include "common/leaderboard/PlayerName.h"
#include "common/leaderboard/WireNames.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerProfile.h"
#include "game/progress/SettingsKeys.h"
#include "game/ranking/LeaderboardClient.h"
#include "game/ranking/LevelsWonText.h"
#include "game/ranking/NotificationPopup.h"
#include "game/ranking/RankBasicListAdapter.h"
#include "game/ranking/WinRecordStore.h"

engine::Handle<RankPopup> RankPopup::instance;

void RankPopup::load(engine::FieldReader& f) {
    loadPopup(f);
    f.require("notificationPopup") && f.readComponent("notificationPopup", notificationPopup);
    f.require("txtMyIndex") && f.readComponent("txtMyIndex", txtMyIndex);
    f.require("txtMyName") && f.readComponent("txtMyName", txtMyName);
    f.require("txtmyLevel") && f.readComponent("txtmyLevel", txtmyLevel);
    f.require("loading") && f.readObject("loading", loading);
    f.require("rankBasicListAdapter") && f.readComponent("rankBasicListAdapter", rankBasicListAdapter);
}

void RankPopup::awake() {
    // The first popup to wake claims the shared instance. A duplicate asks for its own destruction
    // and returns before touching the user id; PopupBase::onEnable then skips it by its destroy
    // request.
    if (!instance) {
        instance = this;
    } else if (instance.get() != this) {
        runtime().destroy(&object());
        return;
    }
    LeaderboardClient& client = LeaderboardClient::of(runtime());
    if (client.configured(runtime())) PlayerProfile::userId = client.storedUserId(runtime());
}

void RankPopup::onFirstActivation() {
    ShowMyInfo();
    SendUpdateMyRank();
}

void RankPopup::TouchClose() { ClosePopup(); }

void RankPopup::ShowMyInfo() {
    // The position is not known locally, so a placeholder stands here until an answer carries a
    // rank.
    if (txtMyIndex) txtMyIndex->setText(runtime().strings().text("rank.no_position"));
    if (txtMyName) txtMyName->setText(PlayerProfile::GetPlayerName());
    if (txtmyLevel) txtmyLevel->setText(levelsWonText(runtime().strings(), storedLevelsWon(runtime().settings())));
}

void RankPopup::ShowMyInfo_Rank(int32_t rank) {
    if (txtMyIndex) txtMyIndex->setText(std::to_string(rank));
}

void RankPopup::SendUpdateMyRank() {
    const int32_t level = runtime().settings().getInt("Level", 0);
    // Kept records of wins still wait for a service: they go with a submission.
    const bool recordsWait =
        LeaderboardClient::of(runtime()).configured(runtime()) && WinRecordStore::any(runtime().settings());
    // With level 12 stored and 12 last reported, a submission goes out only if win records wait;
    // at level 13 it goes out either way.
    if (level == PlayerProfile::lastReportedLevel && !recordsWait) {
        // Nothing new to report: with a service, ask where the player stands.
        if (LeaderboardClient::of(runtime()).configured(runtime())) startRoutine(CheckUserMyRank());
        return;
    }
    // Noted when the submission is started, not when it is answered.
    PlayerProfile::lastReportedLevel = level;
    startRoutine(RequestAddNewMyRank());
}

engine::Routine RankPopup::RequestAddNewMyRank() {
    runtime().log().info("RequestAddNewMyRankRequestAddNewMyRank");
    co_await engine::EndOfFrame{};
    // Started before the request, so the handle that apply stops is already stored when the answer
    // arrives.
    checkLoadingRoutine = startRoutine(CheckLoading());
    sendSubmission(buildSubmission());
}

engine::Routine RankPopup::RequestUpdateMyRank() {
    co_await engine::EndOfFrame{};
    sendSubmission(buildSubmission());
}

void RankPopup::NameChanged() {
    if (object().activeInHierarchy()) {
        startRoutine(RequestUpdateMyRank());
    } else {
        // A closed popup runs no routines; the request goes straight out.
        sendSubmission(buildSubmission());
    }
}

void RankPopup::sendSubmission(engine::Json form) {
    // The answer may come after this popup was destroyed; the handle then yields null and the
    // answer is dropped.
    engine::Handle<RankPopup> self = this;
    LeaderboardClient::of(runtime()).submitProgress(runtime(), std::move(form), [self](const LeaderboardView& view) {
        if (RankPopup* p = self.get()) p->apply(view);
    });
}

void RankPopup::apply(const LeaderboardView& view) {
    // Left running, the countdown would still raise the connection message after the answer had
    // arrived.
    checkLoadingRoutine.stop();
    HideLoading();
    // An answer without a rank leaves the position text as it was.
    if (view.ownRank) ShowMyInfo_Rank(*view.ownRank);
    if (NotificationPopup* n = notificationPopup.get(); n && view.updateGame)
        n->ShowInfo(runtime().strings().text(kUpdateGameMessage));
    // Data is null until the list has started, and SetItems would then only log an error, so the
    // rows are passed on only once it exists.
    if (moon::RankBasicListAdapter* list = rankBasicListAdapter.get(); list && list->Data()) list->SetItems(view.rows);
}

engine::Json RankPopup::buildSubmission() {
    engine::Runtime& rt = runtime();
    engine::Settings& store = rt.settings();
    engine::Json form = engine::Json::object();
    // The display name as a service accepts it: a name the store holds is never refused.
    form[leaderboard::wire::kName] = leaderboard::nameForSubmission(PlayerProfile::GetPlayerName());
    form[leaderboard::wire::kLevel] = store.getInt(SettingsKeys::kLevel, SettingsKeys::kLevelDefault);
    // What the board ranks besides: the set being played and the "HARD" sets done.
    form[leaderboard::wire::kSet] =
        store.getString(SettingsKeys::kMode, SettingsKeys::kModeDefault) == SettingsKeys::kModeHard
            ? SettingsKeys::kModeHard
            : SettingsKeys::kModeEasy;
    // A negative stored count is sent as 0.
    form[leaderboard::wire::kHardSetsDone] =
        std::max(0, store.getInt(SettingsKeys::kHardSetsDone, SettingsKeys::kHardSetsDoneDefault));
    rt.log().info(PlayerProfile::userId);
    return form;
}

engine::Routine RankPopup::CheckUserMyRank() {
    co_await engine::EndOfFrame{};
    runtime().log().info("CheckUserMyRankCheckUserMyRankCheckUserMyRank");
    checkLoadingRoutine = startRoutine(CheckLoading());
    engine::Handle<RankPopup> self = this;
    LeaderboardClient::of(runtime()).readBoard(runtime(), [self](const LeaderboardView& view) {
        if (RankPopup* p = self.get()) p->apply(view);
    });
}

engine::Routine RankPopup::CheckLoading() {
    // The lines after this wait run only if apply has not stopped the routine by then. They do not
    // cancel the request, so a late answer would still be applied.
    co_await engine::WaitSeconds{PlayerProfile::kLeaderboardTimeout};
    HideLoading();
    if (NotificationPopup* n = notificationPopup.get()) n->ShowInfo(runtime().strings().text(kConnectionMessage));
}

void RankPopup::ShowLoading() {
    if (loading) loading->setActive(true);
}

void RankPopup::HideLoading() {
    if (loading) loading->setActive(false);
}

void RankPopup::ShowListRank() {}
