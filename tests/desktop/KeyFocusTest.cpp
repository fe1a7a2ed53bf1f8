// One rule for the keys (and the pad) on every screen, fed in as SDL delivers key events: on a
// screen of buttons the arrows and Tab move a visible focus and Enter or Space presses the focused
// button; in a level the keys steer the pointer, and Tab takes the focus to the level's MENU and
// RETRY and, past them, back to the yard. A pad's stick, shoulders and A do the same.
#include <SDL.h>

#include "engine/platform/GlWindow.h"
#include "engine/platform/WindowInput.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyFocus.h"
#include "tests/shell/AppRoad.h"

namespace {

SDL_Event keyEvent(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event stickEvent(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event padButtonEvent(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

class KeyFocusRoad : public AppRoad {
protected:
    void keys() {
        input_ = std::make_unique<engine::WindowInput>(rt(), window_, options_);
        input_->startPads();  // as the loop does once its first frame is up (SDL's events start with it)
    }
    /// A key pressed and let go, then the frames that answer it.
    void press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        input_->handle(keyEvent(sym, true, mod));
        input_->handle(keyEvent(sym, false, mod));
        rt().runFrames(2);
    }
    std::string focused() {
        const engine::Button* b = rt().system<engine::UiSystem>()->keyFocus().shown();
        return b ? b->object().name() : std::string();
    }
    /// Whether the draw list holds the focus's ring: four rects of its colour around the button.
    int ringSides() {
        auto* ui = rt().system<engine::UiSystem>();
        ui->buildDrawList();
        int sides = 0;
        for (const engine::UiDrawCommand& c : ui->drawList().commands)
            if (c.kind == engine::UiDrawCommand::Kind::Rect && c.rect.color == engine::Color(1.0f, 0.84f, 0.29f, 1.0f))
                ++sides;
        return sides;
    }

    engine::GlWindow window_;  // never opened: only events are fed in
    engine::WindowOptions options_;
    std::unique_ptr<engine::WindowInput> input_;
};

}  // namespace

TEST_F(KeyFocusRoad, OnTheConsentScreenAndTheMenuKeysMoveAVisibleFocusAndEnterPressesIt) {
    launch();
    keys();
    ASSERT_TRUE(runUntilScene("GDPR"));
    rt().runFrames(2);
    EXPECT_EQ(focused(), "");
    EXPECT_FALSE(rt().padPointer().keysSteer()) << "a screen of buttons: the keys are the focus's";
    EXPECT_EQ(ringSides(), 0);

    press(SDLK_TAB);  // the first press shows where the focus is
    const std::string first = focused();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ringSides(), 4);
    // Through every button and round again.
    std::vector<std::string> seen{first};
    for (int i = 0; i < 6 && (seen.size() < 2 || seen.back() != first); ++i) {
        press(SDLK_TAB);
        seen.push_back(focused());
    }
    EXPECT_EQ(seen.back(), first) << "Tab comes round to the first button";
    EXPECT_GE(seen.size(), 3u) << "the consent screen has at least the link, Yes and No";
    press(SDLK_TAB, KMOD_SHIFT);
    EXPECT_EQ(focused(), seen[seen.size() - 2]) << "Shift+Tab goes back";

    // Yes and No side by side or stacked: an arrow goes from one to the other.
    while (focused() != "YesButton" && seen.size() < 20) {
        press(SDLK_TAB);
        seen.push_back(focused());
    }
    ASSERT_EQ(focused(), "YesButton");
    press(SDLK_RETURN);
    rt().runFrames(30);
    EXPECT_TRUE(active("YesPanel")) << "Enter pressed the focused Yes";
    press(SDLK_DOWN);
    EXPECT_FALSE(focused().empty()) << "the focus shows again on the panel that opened";
    for (int i = 0; i < 6 && focused() != "YesContinueButton"; ++i) press(SDLK_TAB);
    ASSERT_EQ(focused(), "YesContinueButton");
    press(SDLK_SPACE);
    ASSERT_TRUE(runUntilScene("Menu", 600));
    rt().runFrames(2);

    EXPECT_FALSE(rt().padPointer().keysSteer());
    press(SDLK_DOWN);
    EXPECT_FALSE(focused().empty());
    for (int i = 0; i < 12 && focused() != "StartButton"; ++i) press(SDLK_TAB);
    ASSERT_EQ(focused(), "StartButton");
    press(SDLK_SPACE);
    EXPECT_TRUE(runUntilScene("Game", 600)) << "Space pressed the focused START";
}

TEST_F(KeyFocusRoad, InALevelTheKeysSteerThePointerAndTabVisitsMenuAndRetryAndComesBack) {
    reachMenu();
    keys();
    click("StartButton");
    ASSERT_TRUE(runUntilScene("Game", 600));
    rt().runSeconds(0.5);
    EXPECT_TRUE(rt().padPointer().keysSteer()) << "the yard: the keys steer the pointer";
    const engine::Vec2 before = rt().padPointer().cursor();
    press(SDLK_LEFT);
    EXPECT_LT(rt().padPointer().cursor().x, before.x);
    EXPECT_EQ(focused(), "");

    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        press(SDLK_TAB);
        if (focused().empty()) break;
        visited.push_back(focused());
        EXPECT_FALSE(rt().padPointer().keysSteer()) << visited.back();
    }
    EXPECT_EQ(focused(), "") << "past the last button the focus is back in the yard";
    EXPECT_TRUE(rt().padPointer().keysSteer());
    ASSERT_EQ(visited.size(), 2u);
    EXPECT_NE(std::find(visited.begin(), visited.end(), "MenuButton"), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), "RetryButton"), visited.end());

    // Shift+Tab from the yard reaches the last of them; Enter presses it.
    press(SDLK_TAB, KMOD_SHIFT);
    EXPECT_EQ(focused(), visited.back());
    while (focused() != "MenuButton") press(SDLK_TAB, KMOD_SHIFT);
    press(SDLK_RETURN);
    EXPECT_TRUE(runUntilScene("Menu", 600)) << "Enter pressed the focused MENU";
}

TEST_F(KeyFocusRoad, APadsStickMovesTheFocusOncePerPushAndAPressesIt) {
    launch();
    keys();
    ASSERT_TRUE(runUntilScene("GDPR"));
    rt().runFrames(2);
    const auto push = [&](Sint16 y) {
        input_->handle(stickEvent(SDL_CONTROLLER_AXIS_LEFTY, y));
        rt().runFrames(2);
    };
    push(32767);  // the first push shows the focus
    const std::string first = focused();
    ASSERT_FALSE(first.empty());
    push(30000);  // still pushed: no second move
    EXPECT_EQ(focused(), first);
    push(0);
    push(32767);
    EXPECT_NE(focused(), first) << "a new push moves the focus down";
    for (int i = 0; i < 8 && focused() != "YesButton"; ++i) {
        input_->handle(padButtonEvent(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
        input_->handle(padButtonEvent(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false));
        rt().runFrames(2);
    }
    ASSERT_EQ(focused(), "YesButton");
    input_->handle(padButtonEvent(SDL_CONTROLLER_BUTTON_A, true));
    input_->handle(padButtonEvent(SDL_CONTROLLER_BUTTON_A, false));
    rt().runFrames(30);
    EXPECT_TRUE(active("YesPanel")) << "A pressed the focused Yes";
}
