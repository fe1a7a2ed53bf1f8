/*
 * Binds the popups and the rank list to the text names under which the registry knows them: a
 * component class by one name, a button method by its class's name and its own. It runs as one
 * straight pass over the registry and keeps no state. The names are plain strings, so renaming a
 * method in C++ does not change the name it is found by.
 */
#include "game/ranking/RankingModule.h"

#include <utility>

#include "engine/core/Runtime.h"
#include "game/progress/SettingsKeys.h"
#include "game/ranking/NamePopup.h"
#include "game/ranking/NotificationPopup.h"
#include "game/ranking/RankBasicListAdapter.h"
#include "game/ranking/RankPopup.h"
#include "game/ranking/SettingsPopup.h"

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
    // The indicator and list methods can be reached by name as well as the close button's; the
    // popup's request routines are not registered here.
    r.handler<RankPopup>("RankPopup", "ShowLoading", &RankPopup::ShowLoading);
    r.handler<RankPopup>("RankPopup", "HideLoading", &RankPopup::HideLoading);
    r.handler<RankPopup>("RankPopup", "ShowListRank", &RankPopup::ShowListRank);

    r.add<SettingsPopup>("SettingsPopup");
    // The braced list needs one pair type throughout, so a handler with another signature than
    // these has to be registered by a call of its own.
    for (const auto& [name, handler] : {std::pair{"TouchVolumeDown", &SettingsPopup::TouchVolumeDown},
                                        std::pair{"TouchVolumeUp", &SettingsPopup::TouchVolumeUp},
                                        std::pair{"TouchMusic", &SettingsPopup::TouchMusic},
                                        std::pair{"TouchEffects", &SettingsPopup::TouchEffects},
                                        std::pair{"TouchFullscreen", &SettingsPopup::TouchFullscreen},
                                        std::pair{"TouchPersonalisedAds", &SettingsPopup::TouchPersonalisedAds},
                                        std::pair{"TouchClose", &SettingsPopup::TouchClose}})
        r.handler<SettingsPopup>("SettingsPopup", name, handler);

    r.add<moon::RankBasicListAdapter>("RankBasicListAdapter");
}
