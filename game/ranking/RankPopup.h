#pragma once
// The leaderboard popup: the player's own row, the rank list, a loading indicator and a close
// button. At its first opening in a menu visit it checks whether the level changed since it was
// last reported and, if so, prepares a submission and starts the connection watchdog. With a
// leaderboard service configured the submission is sent (and an unchanged level asks for the
// rank instead); the answer stops the watchdog and fills the own row and the list. Without one,
// nothing is sent and the watchdog has the last word.
#include "engine/core/Routine.h"
#include "engine/core/Trace.h"
#include "game/ranking/PopupBase.h"

namespace engine {
class Text;
}
namespace moon {
class RankBasicListAdapter;
}
class NotificationPopup;
struct LeaderboardView;

class RankPopup : public PopupBase {
public:
    /// Where the watchdog's message is shown.
    engine::Handle<NotificationPopup> notificationPopup;
    /// The own row: position, display name, level.
    engine::Handle<engine::Text> txtMyIndex;
    engine::Handle<engine::Text> txtMyName;
    engine::Handle<engine::Text> txtmyLevel;
    /// The loading indicator.
    engine::ObjectHandle loading;
    /// The rows; for a leaderboard reply to fill (nothing here reads it).
    engine::Handle<moon::RankBasicListAdapter> rankBasicListAdapter;
    /// The watchdog started last, so that a reply could stop it before its message.
    engine::RoutineHandle checkLoadingRoutine;

    /// The single live leaderboard popup; empty once its object is destroyed.
    static engine::Handle<RankPopup> instance;

    /// The text table's key of the message the watchdog shows.
    static constexpr const char* kConnectionMessage = "rank.offline";
    /// The text table's key of the line shown when the service has other level data.
    static constexpr const char* kUpdateGameMessage = "rank.update_game";

    /// Claims `instance`; a second popup while one lives removes its own object.
    void awake() override;

    void TouchClose();
    /// Own row: "---", the display name, and the stored level index (not the number shown).
    void ShowMyInfo();
    void ShowMyInfo_Rank(int32_t rank);
    /// Starts the add-new-rank request when the stored level differs from the last reported one.
    void SendUpdateMyRank();
    engine::Routine RequestAddNewMyRank();
    engine::Routine RequestUpdateMyRank();
    engine::Routine CheckUserMyRank();
    /// Waits the leaderboard's time-out, then hides the indicator and shows the connection message.
    engine::Routine CheckLoading();
    void ShowLoading();
    void HideLoading();
    void ShowListRank();
    /// The player renamed themselves: the service hears of it (nothing happens without one).
    void NameChanged();

    void load(engine::FieldReader& f) override;

protected:
    void onFirstActivation() override;

private:
    /// The submission form: name, level, set and "HARD" sets done, under the wire names.
    engine::Json buildSubmission();
    /// Sends the form when a service is configured; its answer is applied if the popup lives.
    void sendSubmission(engine::Json form);
    void apply(const LeaderboardView& view);
};
