#include "engine/platform/web/BrowserLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "engine/core/FrameDemand.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/WindowInput.h"
#include "engine/platform/web/AccessibleTree.h"
#include "engine/platform/web/BrowserStorage.h"
#include "engine/platform/web/PageBridge.h"
#include "engine/platform/web/PageHooks.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// clang-format off
EM_JS(void, getaway_canvas_css_size, (int* out), {
    const c = Module["canvas"];
    const r = c ? c.getBoundingClientRect() : { width: window.innerWidth, height: window.innerHeight };
    HEAP32[out >> 2] = Math.max(1, Math.round(r.width));
    HEAP32[(out >> 2) + 1] = Math.max(1, Math.round(r.height));
});
// clang-format on

/// The accessible tree is rebuilt at most this often while the screen keeps changing.
constexpr double kTreeSeconds = 0.25;

/// Drawable pixels to the page's CSS pixels.
float cssPerPixel() {
    const double r = emscripten_get_device_pixel_ratio();
    return r > 0.0 ? float(1.0 / r) : 1.0f;
}

double nowSeconds() { return emscripten_get_now() / 1000.0; }

struct BrowserRun {
    Runtime& rt;
    WindowOptions options;
    GlWindow window;
    Renderer* renderer = nullptr;
    RendererOptions rendererOptions;
    std::unique_ptr<WindowInput> input;
    FramePacer pacer;
    bool redraw = true;
    bool sceneTried = false;
    bool contextLost = false;
    std::string shownScene;
    double holdSince = -1.0;
    // For the page's benchmark: frames drawn and the milliseconds spent in them.
    double drawnFrames = 0.0, drawnMs = 0.0;
    // The page's accessible mirror of the UI, rebuilt when the screen has changed (at most every
    // kTreeSeconds while it keeps changing, and once more when it settles).
    AccessibleTree tree;
    unsigned long treeAtChanges = ~0ul;
    double treeBuiltAt = -1.0;
    std::string treeScene;

    int startPhase = 0;

    BrowserRun(Runtime& r, const WindowOptions& o) : rt(r), options(o) {}

    /// One phase of the start after the window is open; each schedules the next.
    void start();

    void pause(bool paused) {
        rt.setAppPaused(paused);  // a pause commits what the store holds
        if (paused) BrowserStorage::instance().requestSync();
        redraw = true;
    }

    void frame() {
        step();
        mirrorUi();
    }

    void mirrorUi() {
        const unsigned long changes = ScreenChanges::count();
        if (changes == treeAtChanges && treeScene == shownScene) return;
        const double now = nowSeconds();
        if (treeScene == shownScene && treeBuiltAt >= 0.0 && now - treeBuiltAt < kTreeSeconds) return;
        treeAtChanges = changes;
        treeBuiltAt = now;
        treeScene = shownScene;
        const unsigned long before = tree.version();
        tree.build(rt, cssPerPixel());
        if (tree.version() != before) page::call("uiTree", tree.json());
    }

    void step() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            input->handle(e);
            if (e.type == SDL_WINDOWEVENT) redraw = true;
        }
        // A gesture pressed in the page's mirror goes on as a finger would, an event a frame.
        if (!rt.input().hasQueued() && tree.feed(rt.input())) redraw = true;
        if (contextLost) return;
        if (rt.appPaused()) {
            pacer.restart();
            redraw = true;
            return;
        }
        const FrameDemand demand = rt.frameDemand();
        if (!redraw && demand.idleSeconds(rt.time().time, pacer.sinceFrameBegan()) > 0.0) {
            // A still screen is the time for the 3D part of the renderer: compiling its shaders
            // takes a software WebGL long enough to hold up the screens before the first one
            // still, so it is not made sooner (a frame with a camera makes it at the latest).
            // One program per browser frame, so that the page never stops answering for long.
            if (!renderer->sceneReady() && !sceneTried) {
                std::string error;
                if (renderer->prepareSceneStep(error)) {
                    sceneTried = true;
                    if (!renderer->sceneReady() && !error.empty()) rt.log().error("cannot draw the 3D scene: " + error);
                }
            }
            return;
        }
        // A new screen shows once the save before it has reached IndexedDB (or a second has passed).
        if (rt.sceneName() != shownScene && !shownScene.empty() && BrowserStorage::instance().saving()) {
            const double now = nowSeconds();
            if (holdSince < 0.0) holdSince = now;
            if (now - holdSince < kSaveHoldSeconds) return;
        }
        if (holdSince >= 0.0) {
            holdSince = -1.0;
            pacer.restart();  // the held time is not game time
        }

        const double dt = pacer.beginFrame();
        rt.setRendering(true);
        rt.planDraw(redraw || demand.changing);
        const double began = emscripten_get_now();
        // The frame draws the scene it begins with: a switch asked for during the frame happens
        // after its picture, so the new scene is first drawn (and held for its save) by the next.
        const std::string drawing = rt.sceneName();
        rt.frame(dt);
        redraw = false;
        if (!rt.lastFrameDrawn()) return;
        drawnFrames += 1.0;
        drawnMs += emscripten_get_now() - began;
        if (drawing != shownScene) {
            shownScene = drawing;
            page::call("sceneShown", shownScene);
        }
    }

    void lose() {
        contextLost = true;
        rt.setRendering(false);
    }

    void restore() {
        // Every GPU object of the lost context is gone; the renderer makes them all again.
        renderer->shutdown();
        std::string error;
        if (!renderer->init(rendererOptions, error)) {
            rt.log().error("cannot draw in the restored WebGL context: " + error);
            return;
        }
        contextLost = false;
        sceneTried = false;
        redraw = true;
        rt.setRendering(true);
    }
};

BrowserRun* current = nullptr;

void frameCallback(void* run) { static_cast<BrowserRun*>(run)->frame(); }
void startStep(void* run) { static_cast<BrowserRun*>(run)->start(); }

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* run) {
    static_cast<BrowserRun*>(run)->pause(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void* run) {
    static_cast<BrowserRun*>(run)->lose();
    return EM_TRUE;  // the browser may give the context back
}

EM_BOOL onContextRestored(int, const void*, void* run) {
    static_cast<BrowserRun*>(run)->restore();
    return EM_TRUE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void getaway_page_leaving() {
    // The page goes away (closed, reloaded, put into the back-forward cache): as a pause, and
    // the store copied out now; the browser lets the copy finish.
    if (current) current->pause(true);
}

/// A press on the page's mirror of button (or text field) `id` of the UI tree `version`; false
/// when the tree has changed since (the page then has the new one).
extern "C" EMSCRIPTEN_KEEPALIVE int getaway_press_mirrored(double version, int id) {
    if (!current) return 0;
    const bool done = current->tree.press(current->rt, static_cast<unsigned long>(version), id);
    if (done) current->redraw = true;
    return done ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void getaway_page_back() {
    if (current) current->pause(false);
}

/// Frames drawn so far and the milliseconds of main-thread time they took (the GPU's share runs
/// in the browser's own process), for the page's benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE void getaway_frame_stats(double* out) {
    out[0] = current ? current->drawnFrames : 0.0;
    out[1] = current ? current->drawnMs : 0.0;
}

bool runInBrowser(Runtime& rt, const WindowOptions& options) {
    // One finger is the pointer and a mouse is a mouse: neither is also reported as the other,
    // so that a tap is never counted twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keys go to the canvas only: the hidden text field that brings up a phone's keyboard
    // reports its own typing (see web/page.js).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");

    auto* run = new BrowserRun(rt, options);  // lives as long as the page
    current = run;
    page::attach(rt);
    int css[2] = {options.width, options.height};
    getaway_canvas_css_size(css);
    GlWindowOptions wo;
    wo.width = css[0];
    wo.height = css[1];
    std::string error;
    if (!run->window.open(wo, error)) {
        rt.log().error(error);
        return false;
    }
    SDL_StopTextInput();
    rt.setPlatform(std::make_unique<WebPlatform>(run->window.handle()));
    // The rest of the start follows in tasks of its own: the page answers in between.
    emscripten_async_call(startStep, run, 0);
    return true;
}

void BrowserRun::start() {
    switch (startPhase++) {
    case 0: {
        renderer = rt.addSystem(std::make_unique<Renderer>());
        rendererOptions.msaaSamples = options.msaaSamples;
        rendererOptions.fallbackClear = options.fallbackClear;
        rendererOptions.drawAdPlaceholders = options.drawAdPlaceholders;
        std::string error;
        if (!renderer->init(rendererOptions, error)) {
            rt.log().error("cannot draw in this WebGL context (" + window.description() + "): " + error);
            return;
        }
        break;
    }
    case 1:
        rt.setRendering(true);
        options.pauseWhenUnfocused = false;  // a visible page plays on without the focus
        input = std::make_unique<WindowInput>(rt, window, options);
        input->startPads();
        rt.settings().setAfterCommit([] { BrowserStorage::instance().requestSync(); });
        emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
        emscripten_set_webglcontextlost_callback("#canvas", this, EM_FALSE, onContextLost);
        emscripten_set_webglcontextrestored_callback("#canvas", this, EM_FALSE, onContextRestored);
        break;
    case 2:
        // The faces are opened before the first frame shapes its texts.
        if (auto* ui = rt.system<UiSystem>()) ui->textEngine();
        break;
    default:
        emscripten_set_main_loop_arg(frameCallback, this, 0, 0);
        return;
    }
    emscripten_async_call(startStep, this, 0);
}

}  // namespace engine
