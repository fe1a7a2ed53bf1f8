// What covers the screen takes the keys, the pad and the presses, never the scene behind it. In a
// real window under Xvfb (SDL events through the window's own loop): on the menu the settings
// popup keeps Tab's focus among its own buttons and Esc closes it, not the game; in a level a
// full-screen ad swallows Esc until its close button shows, then Esc (or the pad's B) closes it as
// that button would, and the level stays; with nothing on top Esc is the level's back again. The
// trace tells the story. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/script/WindowSession.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/services/AdSdk.h"
#include "engine/ui/UiSystem.h"
#include "script/SdlMouse.h"
#include "script/WindowDisplay.h"

namespace fs = std::filesystem;

namespace {

void pushKey(SDL_Keycode sym) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
}

void pushPadButton(SDL_GameControllerButton button) {
    for (const bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = Uint8(button);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
}

bool within(const engine::Object* o, const char* ancestor) {
    for (; o; o = o->parent())
        if (o->name() == ancestor) return true;
    return false;
}

/// Walks the road with the mouse to the settings popup and into a level, and there presses keys
/// while something covers the screen.
class OnTopRobot : public engine::System {
public:
    void onLateUpdate(engine::Runtime& rt) override {
        if (rt.sceneName() != scene_) {
            scene_ = rt.sceneName();
            inScene_ = 0;
            step_ = 0;
        }
        ++inScene_;
        if (releaseIn_ > 0 && --releaseIn_ == 0) sdlmouse::pushButton(false, held_);
        if (scene_ == "GDPR") {
            if (inScene_ == 20) tap(rt, "YesButton");
            if (inScene_ == 50) tap(rt, "YesContinueButton");
        } else if (scene_ == "Menu") {
            menu(rt);
        } else if (scene_ == "Game") {
            game(rt);
        }
    }

    int popupFocusMoves = 0;        ///< Tabs whose focus landed on the settings popup
    int focusOutsideThePopup = 0;   ///< Tabs whose focus landed anywhere else
    bool popupClosedByEsc = false;  ///< the popup was gone after Esc, and the menu still there
    bool menuLeftWithPopup = false;
    int adsClosedByKeys = 0;        ///< ads gone after the key that should close them
    bool adStayedBeforeItsClose = false;
    bool levelLeftUnderAd = false;
    bool levelBackAfterAds = false;  ///< Esc with nothing on top went back to the menu
    bool done = false;

private:
    void menu(engine::Runtime& rt) {
        auto* ui = rt.system<engine::UiSystem>();
        engine::Object* popup = rt.find("SettingsPopup");  // found while it is shown
        if (levelsSeen_ > 0) {
            // Back from the level: the road is walked.
            levelBackAfterAds = true;
            done = true;
            rt.quit();
            return;
        }
        if (inScene_ == 30) tap(rt, "SettingsButton");
        if (inScene_ >= 70 && inScene_ < 130 && inScene_ % 6 == 0) pushKey(SDLK_TAB);
        if (inScene_ >= 72 && inScene_ < 132 && inScene_ % 6 == 2) {
            if (const engine::Button* b = ui->keyFocus().shown()) {
                if (within(&b->object(), "SettingsPopup")) ++popupFocusMoves;
                else ++focusOutsideThePopup;
            }
        }
        if (inScene_ == 140) pushKey(SDLK_ESCAPE);
        if (inScene_ == 139) popupShownBeforeEsc_ = popup != nullptr;
        if (inScene_ == 170) popupClosedByEsc = popupShownBeforeEsc_ && !popup;
        if (inScene_ == 180) tap(rt, "StartButton");
    }

    void game(engine::Runtime& rt) {
        engine::AdSdk* ads = rt.findService<engine::AdSdk>();
        if (!ads) return;
        const bool covered = ads->overlay().interstitial;
        if (covered && rt.sceneName() != "Game") levelLeftUnderAd = true;
        switch (step_) {
        case 0:  // the level is up and an ad is ready: show it over the level
        case 4:
            if (inScene_ < 30 || !ads->isLoaded(engine::AdSdk::kInterstitial)) return;
            ads->show(engine::AdSdk::kInterstitial);
            ++step_;
            wait_ = 10;
            return;
        case 1:  // Esc before the close button shows: the ad stays, the level stays
            if (--wait_ > 0) return;
            pushKey(SDLK_ESCAPE);
            step_ = 2;
            wait_ = 10;
            return;
        case 2:
            if (--wait_ > 0) return;
            adStayedBeforeItsClose = covered && !ads->overlay().closeVisible;
            step_ = 3;
            return;
        case 3:  // once it may be closed, Esc closes it
            if (!ads->overlay().closeVisible) return;
            pushKey(SDLK_ESCAPE);
            step_ = 10;
            wait_ = 20;
            next_ = 4;
            return;
        case 5:  // the second ad: the pad's B, once it may be closed
            if (!ads->overlay().closeVisible) return;
            pushPadButton(SDL_CONTROLLER_BUTTON_B);
            step_ = 10;
            wait_ = 20;
            next_ = 6;
            return;
        case 6:  // nothing on top: Esc is the level's back
            if (--wait_ > 0) return;
            ++levelsSeen_;
            pushKey(SDLK_ESCAPE);
            step_ = 7;
            return;
        case 10:  // after a closing key: the ad is gone and the level still shows
            if (--wait_ > 0) return;
            if (!covered) ++adsClosedByKeys;
            step_ = next_;
            wait_ = 30;
            return;
        default:
            return;
        }
    }

    void tap(engine::Runtime& rt, const char* name) {
        engine::Object* o = rt.find(name);
        auto* ui = rt.system<engine::UiSystem>();
        if (!o || !ui) return;
        held_ = ui->centerOf(*o);
        sdlmouse::pushButton(true, held_);
        releaseIn_ = 2;
    }

    std::string scene_;
    int inScene_ = 0;
    int releaseIn_ = 0;
    engine::Vec2 held_{0.0f};
    int step_ = 0, next_ = 0, wait_ = 0;
    int levelsSeen_ = 0;
    bool popupShownBeforeEsc_ = false;
};

}  // namespace

TEST(WindowOnTop, KeysAndPadReachOnlyThePopupOrAdThatCoversTheScreen) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const fs::path dir = fs::temp_directory_path() / ("getaway_window_on_top_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    getaway::Options options;
    options.dataDir = (dir / "data").string();
    options.seed = 5;
    engine::Runtime rt;
    rt.log().setEcho(false);
    getaway::setUpRuntime(rt, options);
    std::vector<engine::Json> trace;
    rt.trace().setSink([&](const engine::Json& rec) {
        const std::string kind = rec.value("kind", "");
        if (kind == "ads" || kind == "input" || kind == "back" || kind == "scene_request") trace.push_back(rec);
    });
    auto* robot = rt.addSystem(std::make_unique<OnTopRobot>());
    engine::WindowOptions w;
    w.seconds = 60;  // a guard: the robot quits once the road is walked
    w.vsync = false;
    w.fixedTimestep = true;
    ASSERT_EQ(getaway::script::runWindowSession(rt, w, options, getaway::kFirstScene), 0);
    rt.trace().setSink(nullptr);

    EXPECT_TRUE(robot->done) << "the road stopped in " << rt.sceneName();
    EXPECT_GE(robot->popupFocusMoves, 5);
    EXPECT_EQ(robot->focusOutsideThePopup, 0) << "Tab reached the menu behind the popup";
    EXPECT_TRUE(robot->popupClosedByEsc);
    EXPECT_TRUE(robot->adStayedBeforeItsClose);
    EXPECT_EQ(robot->adsClosedByKeys, 2);
    EXPECT_FALSE(robot->levelLeftUnderAd);
    EXPECT_TRUE(robot->levelBackAfterAds);

    // The trace: both ads closed by the keys, every back key while an ad was up taken by it, and the
    // only way out of the level the Esc after the ads.
    int adKeys = 0, closes = 0, menusFromLevel = 0;
    bool adUp = false;
    for (const engine::Json& r : trace) {
        const std::string kind = r.value("kind", "");
        if (kind == "ads" && r.value("call", "") == "show" && r.value("types", 0) == engine::AdSdk::kInterstitial)
            adUp = true;
        if (kind == "ads" && r.value("call", "") == "closeAd" && r.value("result", false)) {
            ++closes;
            adUp = false;
        }
        if (kind == "input" && r.value("to", "") == "ad") ++adKeys;
        if (kind == "back") {
            EXPECT_FALSE(adUp) << "a back key reached the scene under the ad: " << r.dump();
        }
        if (kind == "scene_request" && r.value("scene", "") == "Menu") {
            EXPECT_FALSE(adUp) << "the level was left under the ad";
            ++menusFromLevel;
        }
    }
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(adKeys, 3);  // Esc too early, Esc, B
    EXPECT_GE(menusFromLevel, 1);
    fs::remove_all(dir);
}
