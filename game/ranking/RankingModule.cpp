#include "game/ranking/RankingModule.h"

#include "engine/core/Runtime.h"
#include "game/progress/SettingsKeys.h"
#include "game/ranking/NamePopup.h"
#include "game/ranking/NotificationPopup.h"
#include "game/ranking/RankBasicListAdapter.h"
#include "game/ranking/RankPopup.h"

void installRanking(engine::Runtime& rt) {
    // The leaderboard token is kept in the settings store; the trace never shows it.
    rt.trace().hideSettingValue(SettingsKeys::kLeaderboardToken);
    engine::ComponentRegistry& r = rt.registry();
    r.add<NamePopup>("NamePopup");
    r.handler<NamePopup>("NamePopup", "TouchOkie", &NamePopup::TouchOkie);
    r.handler<NamePopup>("NamePopup", "TouchClose", &NamePopup::TouchClose);

    r.add<NotificationPopup>("NotificationPopup");
    r.handler<NotificationPopup>("NotificationPopup", "TouchOkie", &NotificationPopup::TouchOkie);

    r.add<RankPopup>("RankPopup");
    r.handler<RankPopup>("RankPopup", "TouchClose", &RankPopup::TouchClose);
    r.handler<RankPopup>("RankPopup", "ShowLoading", &RankPopup::ShowLoading);
    r.handler<RankPopup>("RankPopup", "HideLoading", &RankPopup::HideLoading);
    r.handler<RankPopup>("RankPopup", "ShowListRank", &RankPopup::ShowListRank);

    r.add<moon::RankBasicListAdapter>("RankBasicListAdapter");
}
