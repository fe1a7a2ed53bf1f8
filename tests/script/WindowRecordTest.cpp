// End to end: a window session under a real display (xvfb-run), played by synthesized SDL mouse
// events, is recorded and then replayed headless by the game binary to the same scene and
// settings. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "app/script/WindowSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/UiSystem.h"
#include "script/SdlMouse.h"
#include "shell/ReadFile.h"
#include "script/WindowDisplay.h"

namespace fs = std::filesystem;

namespace {

/// Plays the first level through the SDL event queue, as a player's mouse would: the consent
/// answer, the menu's start, a drag from the start pad into the bay, a press to send the runner.
class MouseRobot : public engine::System {
public:
    void onLateUpdate(engine::Runtime& rt) override {
        if (rt.sceneName() != scene_) {
            scene_ = rt.sceneName();
            inScene_ = 0;
        }
        ++inScene_;
        if (releaseIn_ > 0 && --releaseIn_ == 0) button(false, held_);
        if (releaseIn_ > 0) return;
        if (scene_ == "GDPR") {
            if (inScene_ == 20) tap(rt, "YesButton");
            if (inScene_ == 50) tap(rt, "YesContinueButton");
        } else if (scene_ == "Menu") {
            if (inScene_ == 30) tap(rt, "StartButton");
        } else if (scene_ == "Game") {
            const int dragStart = 40, dragFrames = 30;
            if (inScene_ == dragStart) button(true, world(rt, 0.0f));
            else if (inScene_ > dragStart && inScene_ <= dragStart + dragFrames)
                motion(world(rt, float(inScene_ - dragStart) / float(dragFrames)));
            else if (inScene_ == dragStart + dragFrames + 1) button(false, world(rt, 1.0f));
            else if (inScene_ == dragStart + dragFrames + 20) {
                button(true, rt.platform().screenSize() * 0.5f);
                releaseIn_ = 2;
            }
        } else if (scene_ == "GameWin") {
            if (inScene_ == 30) rt.quit();
        }
    }

private:
    /// Screen pixels of the drawn line: from the start pad (0,0,-6) up to the bay (0,0,4).
    engine::Vec2 world(engine::Runtime& rt, float f) {
        engine::Camera* cam = engine::Camera::main(rt);
        if (!cam) return rt.platform().screenSize() * 0.5f;
        const engine::Vec3 s = cam->worldToScreenPoint({0.0f, 0.0f, -6.0f + 10.0f * f});
        return {s.x, s.y};
    }
    void tap(engine::Runtime& rt, const char* name) {
        engine::Object* o = rt.find(name);
        auto* ui = rt.system<engine::UiSystem>();
        if (!o || !ui) return;
        button(true, ui->centerOf(*o));
        releaseIn_ = 2;
    }
    void button(bool down, engine::Vec2 pixels) {
        held_ = pixels;
        sdlmouse::pushButton(down, pixels);
    }
    void motion(engine::Vec2 pixels) { sdlmouse::pushMotion(pixels, SDL_BUTTON_LMASK); }

    std::string scene_;
    int inScene_ = 0;
    int releaseIn_ = 0;
    engine::Vec2 held_{0.0f};
};

}  // namespace

TEST(WindowRecording, ASessionPlayedByMouseReplaysHeadlessToTheSameOutcome) {
    if (const std::string why = windowDisplayMissing(); !why.empty()) GTEST_SKIP() << why;

    const fs::path dir = fs::temp_directory_path() / ("getaway_script_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path recording = dir / "session.gscript";

    long windowFrames = 0;
    std::string windowScene;
    {
        getaway::Options options;
        options.dataDir = (dir / "window-data").string();
        options.seed = 11;
        options.record = recording.string();
        engine::Runtime rt;
        rt.log().setEcho(false);
        getaway::setUpRuntime(rt, options);
        rt.addSystem(std::make_unique<MouseRobot>());
        engine::WindowOptions w;
        w.seconds = 20;  // a guard: the robot quits once the win screen shows
        w.vsync = false;
        ASSERT_EQ(getaway::script::runWindowSession(rt, w, options, getaway::kFirstScene), 0);
        windowFrames = rt.time().frame;
        windowScene = rt.sceneName();
    }
    EXPECT_EQ(windowScene, "GameWin");
    const std::string script = readFile(recording);
    EXPECT_NE(script.find("expect scene \"GameWin\""), std::string::npos) << script;
    EXPECT_NE(script.find("expect setting \"Level\" 1"), std::string::npos) << script;
    EXPECT_NE(script.find("press "), std::string::npos) << script;

    const std::string cmd = std::string("'") + GETAWAY_BINARY + "' --headless --seed 11 --script '" + recording.string() +
                            "' --data-dir '" + (dir / "replay-data").string() + "' >'" + (dir / "out.txt").string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir / "out.txt") << "\n" << script;
    EXPECT_NE(readFile(dir / "out.txt").find("after " + std::to_string(windowFrames) + " frames"), std::string::npos)
        << readFile(dir / "out.txt");
    fs::remove_all(dir);
}
