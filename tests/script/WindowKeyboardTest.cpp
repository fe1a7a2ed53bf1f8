// End to end: the first level played with the keyboard alone in a window under a real display
// (xvfb-run), by SDL key events through the window's own loop with its frames on demand. The
// arrows steer the pointer, Space held draws the path, and the first Space after it sends one
// runner, even when it comes while the loop sleeps; arrow taps move the pointer by one fixed
// step. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>

#include "app/App.h"
#include "app/script/WindowSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/PrisonerControl.h"
#include "script/SdlMouse.h"
#include "script/WindowDisplay.h"

namespace fs = std::filesystem;

namespace {

void pushKey(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

/// A quick tap of Space pushed from SDL's timer thread a while after the path was drawn: down and
/// up reach the loop together, as a tap shorter than a slow frame does, whether a frame is
/// running or the loop sleeps.
Uint32 spaceTap(Uint32, void*) {
    pushKey(SDLK_SPACE, true);
    pushKey(SDLK_SPACE, false);
    return 0;
}

/// Plays the first level through the SDL event queue with keys only.
class KeyboardRobot : public engine::System {
public:
    void onLateUpdate(engine::Runtime& rt) override {
        if (rt.sceneName() != scene_) {
            scene_ = rt.sceneName();
            inScene_ = 0;
        }
        ++inScene_;
        if (scene_ == "GDPR") {
            if (inScene_ == 20) tap(rt, "YesButton");
            if (inScene_ == 50) tap(rt, "YesContinueButton");
        } else if (scene_ == "Menu") {
            if (inScene_ == 30) tap(rt, "StartButton");
        } else if (scene_ == "Game") {
            game(rt);
        } else if (scene_ == "GameWin") {
            if (inScene_ == 30) rt.quit();
        }
        if (releaseIn_ > 0 && --releaseIn_ == 0) mouseButton(false, held_);
    }

    int runnersSentByTheTap = -1;  ///< runners on their way 1 s after the one Space
    float tapStep = -1.0f;         ///< how far one tap of Right moved the pointer
    float secondTapStep = -1.0f;   ///< and a second tap

private:
    engine::Vec2 world(engine::Runtime& rt, float z) {
        engine::Camera* cam = engine::Camera::main(rt);
        if (!cam) return rt.platform().screenSize() * 0.5f;
        const engine::Vec3 s = cam->worldToScreenPoint({0.0f, 0.0f, z});
        return {s.x, s.y};
    }
    void game(engine::Runtime& rt) {
        engine::PadPointer& pad = rt.padPointer();
        const engine::Vec2 start = world(rt, -6.0f), bay = world(rt, 4.0f);
        switch (step_) {
        case 0:  // the level is up: the pointer starts below the start pad
            if (inScene_ < 40) return;
            mouseMotion(engine::Vec2(start.x, start.y + 120.0f));
            step_ = 1;
            break;
        case 1:  // two taps of Right, each one step, measured after the frames they caused
            if (inScene_ == 50) {
                before_ = pad.cursor();
                pushKey(SDLK_RIGHT, true);
                pushKey(SDLK_RIGHT, false);
            } else if (inScene_ == 70) {
                tapStep = pad.cursor().x - before_.x;
                before_ = pad.cursor();
                pushKey(SDLK_RIGHT, true);
                pushKey(SDLK_RIGHT, false);
            } else if (inScene_ == 90) {
                secondTapStep = pad.cursor().x - before_.x;
                pushKey(SDLK_LEFT, true);
                pushKey(SDLK_LEFT, false);
                pushKey(SDLK_LEFT, true);
                pushKey(SDLK_LEFT, false);
            } else if (inScene_ == 110) {
                pushKey(SDLK_UP, true);  // held: onto the start pad
                step_ = 2;
            }
            break;
        case 2:
            if (pad.cursor().y > start.y) return;
            pushKey(SDLK_UP, false);
            pushKey(SDLK_SPACE, true);  // the press on the start pad
            step_ = 3;
            wait_ = 5;
            break;
        case 3:
            if (--wait_ > 0) return;
            pushKey(SDLK_UP, true);  // held with Space: the path into the bay
            step_ = 4;
            break;
        case 4:
            if (pad.cursor().y > bay.y) return;
            pushKey(SDLK_UP, false);
            pushKey(SDLK_SPACE, false);  // the release builds the path
            // One Space, a little later, from outside the frames.
            SDL_AddTimer(300, spaceTap, nullptr);
            sentAt_ = rt.time().time;
            step_ = 5;
            break;
        case 5:
            if (rt.time().time < sentAt_ + 1.5) return;
            if (auto* group = rt.findComponent<PrisonerControl>()) runnersSentByTheTap = group->nextRunner();
            step_ = 6;
            break;
        default:
            break;
        }
    }
    void tap(engine::Runtime& rt, const char* name) {
        engine::Object* o = rt.find(name);
        auto* ui = rt.system<engine::UiSystem>();
        if (!o || !ui) return;
        mouseButton(true, ui->centerOf(*o));
        releaseIn_ = 2;
    }
    void mouseButton(bool down, engine::Vec2 pixels) {
        held_ = pixels;
        sdlmouse::pushButton(down, pixels);
    }
    void mouseMotion(engine::Vec2 pixels) { sdlmouse::pushMotion(pixels, 0); }

    std::string scene_;
    int inScene_ = 0;
    int releaseIn_ = 0;
    engine::Vec2 held_{0.0f};
    int step_ = 0;
    int wait_ = 0;
    double sentAt_ = 0.0;
    engine::Vec2 before_{0.0f};
};

}  // namespace

TEST(WindowKeyboard, ArrowsDrawThePathAndOneSpaceSendsOneRunnerToAWin) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const fs::path dir = fs::temp_directory_path() / ("getaway_window_keys_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    getaway::Options options;
    options.dataDir = (dir / "data").string();
    options.seed = 11;
    engine::Runtime rt;
    rt.log().setEcho(false);
    getaway::setUpRuntime(rt, options);
    auto* robot = rt.addSystem(std::make_unique<KeyboardRobot>());
    engine::WindowOptions w;
    w.seconds = 40;  // a guard: the robot quits once the win screen shows
    w.vsync = false;
    ASSERT_EQ(getaway::script::runWindowSession(rt, w, options, getaway::kFirstScene), 0);

    EXPECT_EQ(robot->runnersSentByTheTap, 1);
    EXPECT_EQ(rt.sceneName(), "GameWin");
    // A tap is one fixed step, whatever the frames around it.
    const float step = engine::PadPointer::tapStep(rt.platform().screenSize());
    EXPECT_NEAR(robot->tapStep, step, 0.5f);
    EXPECT_NEAR(robot->secondTapStep, step, 0.5f);
    fs::remove_all(dir);
}
