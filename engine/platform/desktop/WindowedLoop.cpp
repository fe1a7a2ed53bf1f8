#include "engine/platform/WindowedLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/FrameDemand.h"
#include "engine/core/FramePacer.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WindowInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace engine {

namespace {

bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool saveScreenshot(const Renderer& renderer, const std::string& path, std::string& error) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!renderer.readBackBuffer(pixels, w, h)) {
        error = "cannot read the window's picture back";
        return false;
    }
    return writePng(path, pixels, w, h, error);
}

}  // namespace

bool displayAvailable() {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return false;
    // Video that started on a real display is left running for the window that follows: under X,
    // starting it a second time costs as much as the first (some 40 ms of the launch).
    static bool keptRunning = false;
    if (keptRunning && SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    keptRunning = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    if (!keptRunning) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return keptRunning;
}

void quitPlatform() { SDL_Quit(); }

std::string screenshotFileName(const std::string& dataDir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
    return (std::filesystem::path(dataDir.empty() ? "." : dataDir) / name).string();
}

int runWindowed(Runtime& rt, const WindowOptions& options) {
    GlWindow window;
    GlWindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.hidden = options.hidden;
    wo.vsync = options.vsync;
    std::string error;
    if (!window.open(wo, error)) {
        rt.log().error(error);
        return 1;
    }
    // SDL types into a text field from the start on desktops; here only a focused field does.
    SDL_StopTextInput();
    rt.setPlatform(std::make_unique<SdlPlatform>(window.handle()));
    PlayerSettings::applyFullscreen(rt);

    Renderer* renderer = rt.addSystem(std::make_unique<Renderer>());
    RendererOptions ro;
    ro.msaaSamples = options.msaaSamples;
    ro.fallbackClear = options.fallbackClear;
    ro.drawAdPlaceholders = options.drawAdPlaceholders;
    if (!renderer->init(ro, error)) {
        rt.log().error("cannot draw in this OpenGL context (" + window.description() + "): " + error);
        rt.setPlatform(std::make_unique<HeadlessPlatform>(window.drawableSize()));
        return 1;
    }

    // Set before the first frame too, so that a script's commands ahead of it see a drawn run.
    rt.setRendering(true);
    WindowInput input(rt, window, options);
    FramePacer pacer;
    int exitCode = 0;
    bool running = true;
    // A script draws every frame it runs, as it always has. Otherwise frames are drawn on demand:
    // a frame that changes nothing on screen is neither drawn nor shown, and (unless a recording
    // counts every 1/60 s frame) the loop sleeps in SDL's event wait until an event or the next
    // deadline, running an undrawn frame at least every kMaxIdleFrameGap to keep game time.
    const bool onDemand = !options.beforeFrame;
    const bool sleepWhenStill = onDemand && !options.fixedTimestep;
    bool sceneTried = false;
    bool redraw = true;  // the first frame, and after the window was exposed, resized or restored
    auto take = [&](const SDL_Event& e) {
        if (!input.handle(e)) running = false;
        if (e.type == SDL_WINDOWEVENT) redraw = true;
    };
    while (running && !rt.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) take(e);
        if (!running) break;
        if (options.beforeFrame && !options.beforeFrame()) break;
        if (rt.appPaused() && !options.beforeFrame) {
            // In the background the game stands still, as it does on a phone.
            SDL_WaitEventTimeout(nullptr, 100);
            pacer.restart();
            redraw = true;
            continue;
        }

        const FrameDemand demand = rt.frameDemand();
        if (sleepWhenStill && !redraw && !input.screenshotRequested()) {
            const double idle = demand.idleSeconds(rt.time().time, pacer.sinceFrameBegan());
            if (idle > 0.0) {
                if (SDL_WaitEventTimeout(&e, std::max(1, int(std::ceil(idle * 1000.0))))) take(e);
                continue;
            }
        }

        const double elapsed = pacer.beginFrame();
        const double dt = options.fixedTimestep ? Time::kHeadlessFrame : elapsed;
        const bool screenshotDue = !options.screenshot.empty() && rt.time().time + dt >= options.screenshotAfter;
        rt.setRendering(true);
        rt.planDraw(!onDemand || redraw || screenshotDue || input.screenshotRequested() || demand.changing);
        const unsigned loadsBefore = rt.sceneLoads();
        rt.frame(dt);
        const bool switched = rt.sceneLoads() != loadsBefore;
        redraw = false;
        const bool drawn = rt.lastFrameDrawn();
        if (rt.padPointer().takeMoved()) {
            // The keys and the pad steer the mouse's own cursor, so the player sees where they point.
            const Vec2 at = rt.padPointer().cursor() / window.pixelScale();
            SDL_WarpMouseInWindow(window.handle(), int(at.x), int(at.y));
        }

        if (!options.screenshot.empty() && rt.time().time >= options.screenshotAfter) {
            if (saveScreenshot(*renderer, options.screenshot, error)) {
                std::printf("screenshot written to %s\n", options.screenshot.c_str());
            } else {
                rt.log().error("screenshot: " + error);
                exitCode = 1;
            }
            running = false;
        }
        if (options.screenshotRequest) {
            const std::string file = options.screenshotRequest();
            if (!file.empty()) {
                if (saveScreenshot(*renderer, file, error)) {
                    std::printf("screenshot written to %s\n", file.c_str());
                } else {
                    rt.log().error("screenshot: " + error);
                    exitCode = 1;
                }
            }
        }
        if (input.takeScreenshotRequest()) {
            const std::string file = screenshotFileName(rt.dataDir());
            if (saveScreenshot(*renderer, file, error)) std::printf("screenshot written to %s\n", file.c_str());
            else rt.log().error("screenshot: " + error);
        }
        if (drawn) {
            window.swap();
            if (options.finishFrames) window.finish();
        }
        if (options.afterFrame && !options.afterFrame()) running = false;
        if (options.seconds >= 0 && rt.time().time >= options.seconds) running = false;
        if (!running) break;
        // The first frame is up: now the game pads, and the 3D part of the renderer before a scene
        // needs it.
        if (drawn) input.startPads();
        if (drawn && !renderer->sceneReady() && !sceneTried) {
            sceneTried = true;
            error.clear();
            if (!renderer->prepareScene(error) && !error.empty()) rt.log().error("cannot draw the 3D scene: " + error);
        }
        // An undrawn frame of a sleeping loop sets no pace when the loop sleeps next: the frame
        // after starts when it is due. One that the next frame follows at once (a routine waits
        // for it, the screen has just changed) keeps the frame rate. A frame that built a new
        // scene is followed at once by that scene's first frame, so a new screen shows as soon
        // as it is made rather than at the next beat (game time still follows the clock).
        if (switched && sleepWhenStill) {
            pacer.holdPace();
        } else if (drawn || !sleepWhenStill) {
            pacer.endFrame(rt.time().targetFrameRate);
        } else {
            const FrameDemand next = rt.frameDemand();
            if (next.changing || next.awake) pacer.endFrame(rt.time().targetFrameRate);
            else pacer.holdPace();
        }
    }

    renderer->shutdown();
    rt.setRendering(false);
    rt.setPlatform(std::make_unique<HeadlessPlatform>(window.drawableSize()));
    window.close();
    return exitCode;
}

}  // namespace engine
