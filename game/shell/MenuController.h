#pragma once
// The main menu: level number and display name, a stored level set, and the menu's touches.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}
class NamePopup;
class RankPopup;
class SettingsPopup;

class MenuController : public engine::Component {
public:
    /// Optional; when set, `NameText` must be set too.
    engine::Handle<NamePopup> namePopup;
    engine::Handle<RankPopup> rankPopup;
    /// Volume, mutes and full screen; optional (without it the menu offers no settings touch).
    engine::Handle<SettingsPopup> settingsPopup;
    /// The text table's key of the label before the level number ("LEVEL : ").
    static constexpr const char* kLevelLabel = "menu.level";
    /// "LEVEL : " and the level number.
    engine::Handle<engine::Text> LevelText;
    /// The display name; optional.
    engine::Handle<engine::Text> NameText;
    /// Opened by the rate and more-games touches; they come with the scene.
    std::string RateURL;
    std::string MoreURL;

    /// Listens to the change-name popup, fills the labels, keeps a level set stored and logs
    /// "Menu".
    void start() override;
    /// Stops listening to the change-name popup.
    void onDestroy() override;

    /// Shows the name just stored (or a newly made-up one, when an empty name was confirmed).
    void OnChangeName();

    void TouchRank();
    void TouchChangeName();
    /// Opens the settings popup.
    void TouchSettings();
    void ShowPopupRank();
    void ShowPopupChangeName();
    void StartGame();
    /// Loads the menu afresh.
    void GoToMenu();
    void RateUS();
    void MoreGames();
    /// Back on the menu: ends the app (a desktop has no home screen to fall back to).
    void Quit();

    void load(engine::FieldReader& f) override;
};
