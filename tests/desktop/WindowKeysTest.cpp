// What the window makes of the desktop's events, fed in as SDL delivers them: losing the focus
// pauses the game (no game time passes, its sounds are held) until the focus comes back; Esc is
// back; F11 and Alt+Enter switch full screen and remember it; arrows and Space steer the pointer.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/WindowInput.h"
#include "engine/platform/WindowedLoop.h"

using namespace engine;

namespace {

/// Remembers whether the device is paused.
class PauseBackend : public AudioBackend {
public:
    explicit PauseBackend(bool* paused) : paused_(paused) {}
    void play(int, float) override {}
    void setPaused(bool p) override { *paused_ = p; }
    const char* name() const override { return "pause"; }

private:
    bool* paused_;
};

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event keyEvent(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

class WindowKeys : public ::testing::Test {
protected:
    WindowKeys() : input(rt, window, options) {
        input.startPads();  // as the loop does once its first frame is up (SDL's events start with it)
        audio = rt.addSystem(std::make_unique<AudioSystem>(rt, std::make_unique<PauseBackend>(&devicePaused)));
    }
    void press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        input.handle(keyEvent(sym, true, mod));
        input.handle(keyEvent(sym, false, mod));
    }

    Runtime rt;
    GlWindow window;  // never opened: only events are fed in
    WindowOptions options;
    WindowInput input;
    AudioSystem* audio = nullptr;
    bool devicePaused = false;
};

}  // namespace

TEST_F(WindowKeys, LosingTheFocusStopsGameTimeAndSoundUntilItComesBack) {
    rt.runSeconds(1.0);
    const double before = rt.time().time;
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(rt.appPaused());
    EXPECT_TRUE(devicePaused);
    rt.runFrames(120);
    EXPECT_EQ(rt.time().time, before);

    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(rt.appPaused());
    EXPECT_FALSE(devicePaused);
    rt.runSeconds(1.0);
    EXPECT_NEAR(rt.time().time, before + 1.0, 1e-9);

    // Minimised, then restored: the focus that comes back with the window resumes the game.
    input.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(rt.appPaused());
    input.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(rt.appPaused());
}

TEST_F(WindowKeys, EscIsBackAndF11OrAltEnterSwitchFullScreenAndRememberIt) {
    press(SDLK_ESCAPE);
    rt.runFrames(1);
    EXPECT_TRUE(rt.input().backPressed());
    rt.runFrames(1);
    EXPECT_FALSE(rt.input().backPressed()) << "one press is one back";

    press(SDLK_F11);
    EXPECT_TRUE(rt.platform().fullscreen());
    EXPECT_EQ(rt.settings().getInt(PlayerSettings::kFullscreen, -1), 1);
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(rt.platform().fullscreen());
    EXPECT_EQ(rt.settings().getInt(PlayerSettings::kFullscreen, -1), 0);
    rt.runFrames(2);
    EXPECT_FALSE(rt.input().pointerBegan() || rt.input().pointerHeld()) << "Alt+Enter is not a press";
}

TEST_F(WindowKeys, ArrowsOrWasdMoveTheCursorAndSpaceOrEnterPressAtIt) {
    const struct {
        SDL_Keycode key;
        Vec2 way;
    } moves[] = {{SDLK_UP, {0, -1}}, {SDLK_w, {0, -1}}, {SDLK_DOWN, {0, 1}}, {SDLK_s, {0, 1}},
                 {SDLK_LEFT, {-1, 0}}, {SDLK_a, {-1, 0}}, {SDLK_RIGHT, {1, 0}}, {SDLK_d, {1, 0}}};
    for (const auto& m : moves) {
        SCOPED_TRACE(SDL_GetKeyName(m.key));
        rt.padPointer().follow(Vec2(270.0f, 480.0f));
        input.handle(keyEvent(m.key, true));
        rt.runFrames(6);
        input.handle(keyEvent(m.key, false));
        const Vec2 d = rt.padPointer().cursor() - Vec2(270.0f, 480.0f);
        EXPECT_GT(d.x * m.way.x + d.y * m.way.y, 10.0f);
        rt.runFrames(6);
        EXPECT_EQ(rt.padPointer().cursor(), Vec2(270.0f, 480.0f) + d) << "a released key stops the cursor";
    }
    for (const SDL_Keycode action : {SDLK_SPACE, SDLK_RETURN}) {
        SCOPED_TRACE(SDL_GetKeyName(action));
        input.handle(keyEvent(action, true));
        rt.runFrames(1);
        EXPECT_TRUE(rt.input().pointerBegan());
        input.handle(keyEvent(action, false));
        rt.runFrames(1);
        EXPECT_TRUE(rt.input().pointerEnded());
    }
}

TEST_F(WindowKeys, OnlyF12TakesAScreenshotNotP) {
    press(SDLK_p);
    EXPECT_FALSE(input.takeScreenshotRequest());
    press(SDLK_F12);
    EXPECT_TRUE(input.takeScreenshotRequest());
}
