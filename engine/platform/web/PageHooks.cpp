#include "engine/platform/web/PageHooks.h"

#include <emscripten.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/graphics/Camera.h"
#include "engine/text/FontSet.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/web/PageBridge.h"

namespace engine {

namespace {

Runtime* runtime = nullptr;

// clang-format off
EM_JS(int, getaway_page_wants_trace, (), {
    return Module["getaway"] && Module["getaway"].wantsTrace ? 1 : 0;
});
// clang-format on

/// Drawable pixels to the page's CSS pixels.
float cssScale() {
    const double r = emscripten_get_device_pixel_ratio();
    return r > 0.0 ? float(1.0 / r) : 1.0f;
}

}  // namespace

namespace page {

void attach(Runtime& rt) {
    runtime = &rt;
    const bool wantsTrace = getaway_page_wants_trace() != 0;
    rt.trace().setSink([wantsTrace](const Json& record) {
        const auto kind = record.find("kind");
        if (kind != record.end() && *kind == "error") call("gameError", toJsonText(record));
        if (wantsTrace) call("trace", toJsonText(record));
    });
    // Faces that the page has not brought yet are fetched when a text first needs them.
    text::setMissingFaceHandler([](const std::string& file) { call("fetchFace", file); });
}

}  // namespace page
}  // namespace engine

using engine::runtime;

extern "C" {

/// Text committed in the hidden text field (typed, pasted, or an input method's result).
EMSCRIPTEN_KEEPALIVE void getaway_typed(const char* utf8) {
    if (runtime && utf8 && *utf8) runtime->input().queueText(utf8);
}

/// An input method's text while it composes; empty when it ends.
EMSCRIPTEN_KEEPALIVE void getaway_composing(const char* utf8) {
    if (runtime) runtime->input().queueComposition(utf8 ? utf8 : "");
}

/// An editing key in the hidden text field: 1 Backspace, 2 Enter, 3 Escape, 4 Left, 5 Right,
/// 6 Home, 7 End, 8 Delete (the order of engine::Key).
EMSCRIPTEN_KEEPALIVE void getaway_key(int key) {
    using engine::Key;
    if (!runtime || key < int(Key::Backspace) || key > int(Key::Delete)) return;
    runtime->input().queueKey(Key(key));
}

/// A face file fetched by the page is in the fonts folder now.
EMSCRIPTEN_KEEPALIVE void getaway_face_arrived(const char* file) {
    if (!runtime || !file) return;
    auto* ui = runtime->system<engine::UiSystem>();
    engine::text::TextEngine* text = ui ? ui->textEngine() : nullptr;
    if (text && text->faceArrived(file)) engine::ScreenChanges::note();
}

/// The centre of an active control named `name` on the page, CSS pixels; false when there is none.
EMSCRIPTEN_KEEPALIVE int getaway_locate(const char* name, float* out) {
    if (!runtime || !name) return 0;
    engine::Object* o = runtime->find(name);
    auto* ui = runtime->system<engine::UiSystem>();
    if (!o || !ui) return 0;
    const engine::Vec2 at = ui->centerOf(*o);
    if (at.x < 0.0f && at.y < 0.0f) return 0;
    out[0] = at.x * engine::cssScale();
    out[1] = at.y * engine::cssScale();
    return 1;
}

/// Where the world point (x, y, z) shows through the main camera, CSS pixels; false when there is
/// no camera or the point is behind it.
EMSCRIPTEN_KEEPALIVE int getaway_project(float x, float y, float z, float* out) {
    if (!runtime) return 0;
    engine::Camera* cam = engine::Camera::main(*runtime);
    if (!cam) return 0;
    const engine::Vec3 s = cam->worldToScreenPoint(engine::Vec3(x, y, z));
    if (s.z <= 0.0f) return 0;
    out[0] = s.x * engine::cssScale();
    out[1] = s.y * engine::cssScale();
    return 1;
}

/// The scene on screen, for the page's diagnostics.
EMSCRIPTEN_KEEPALIVE const char* getaway_scene() { return runtime ? runtime->sceneName().c_str() : ""; }

}  // extern "C"
