// Frame time of a level-sized scene with drawing on (OpenGL in a hidden SDL window: Mesa's
// software rasteriser under Xvfb) beside the same scene headless, in one run. Without a display
// the drawn case is skipped with a message. The drawn case also runs without anti-aliasing and
// without shadows, to show what each costs. Run: xvfb-run -a build/release/bench_render
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsModule.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"

namespace {

using namespace engine;

MeshRenderer* addMesh(Runtime& rt, const char* name, MeshShape shape, Vec3 position, Vec3 scale, const char* color) {
    Object* o = rt.createObject(name);
    o->setLocalPosition(position);
    o->setLocalScale(scale);
    auto* m = o->addComponent<MeshRenderer>();
    m->mesh = shape;
    Material mat;
    parseHexColor(color, mat.color);
    m->setMaterial(mat);
    return m;
}

void addText(Runtime& rt, Object* canvas, const char* text, Vec2 position, float size) {
    Object* o = rt.createObject(text, canvas);
    auto* r = o->addComponent<UiRect>();
    r->anchor = Vec2(0.5f, 0.0f);
    r->position = position;
    r->size = Vec2(900.0f, size * 1.4f);
    o->addComponent<Text>()->setText(text);
    o->getComponent<Text>()->fontSize = size;
}

/// What a level holds: the ground, about 40 blocks, 6 runners, 3 parking zones, the drawn path
/// and the game screen's texts.
void buildLevel(Runtime& rt) {
    installGraphics(rt);
    installUi(rt);
    Object* cam = rt.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setLocalPosition(Vec3(0, 20, -12));
    cam->setLocalRotation(quatFromEulerDegrees(Vec3(58, 0, 0)));
    cam->addComponent<Camera>();
    addMesh(rt, "Ground", MeshShape::Plane, Vec3(0), Vec3(6, 1, 8), "#55606b")->castShadows = false;
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) * 2.2f - 7.7f, z = float(i / 8) * 3.0f - 4.0f;
        addMesh(rt, "Block", MeshShape::Box, Vec3(x, 0.5f, z), Vec3(1.2f, 1.0f, 0.8f), i % 3 ? "#ff8c42" : "#3a86ff");
    }
    for (int i = 0; i < 6; ++i)
        addMesh(rt, "Runner", MeshShape::Capsule, Vec3(float(i) - 2.5f, 0.5f, -7.0f), Vec3(0.5f), "#2ec27e");
    for (int i = 0; i < 3; ++i)
        addMesh(rt, "Zone", MeshShape::Box, Vec3(float(i) * 4.0f - 4.0f, 0.05f, 10.0f), Vec3(2.5f, 0.1f, 2.5f),
                "#43e97b70");
    auto* line = rt.createObject("Path")->addComponent<LineRenderer>();
    for (int i = 0; i < 60; ++i) line->points.push_back(Vec3(std::sin(float(i) * 0.2f) * 4.0f, 0.0f, float(i) * 0.3f - 8.0f));
    line->material().texture = "arrow";
    line->material().textureScale = Vec2(10, 1);
    Object* canvas = rt.createObject("Canvas");
    canvas->addComponent<Canvas>();
    addText(rt, canvas, "LEVEL 12", Vec2(0, 80), 80);
    addText(rt, canvas, "Draw a path to the parking zones", Vec2(0, 200), 44);
    addText(rt, canvas, "Runners 0 / 6", Vec2(0, 1700), 56);
    rt.runFrames(2);  // past the start steps
}

void BM_LevelFrameHeadless(benchmark::State& state) {
    Runtime rt;
    buildLevel(rt);
    for (auto _ : state) rt.frame(Time::kHeadlessFrame);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LevelFrameDrawn(benchmark::State& state) {
    static const bool display = displayAvailable();  // asked once: SDL video is started per case
    if (!display) {
        state.SkipWithError("no display: run under xvfb-run to measure drawing");
        return;
    }
    GlWindow window;
    GlWindowOptions wo;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    if (!window.open(wo, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Runtime rt;
    buildLevel(rt);
    rt.setPlatform(std::make_unique<SdlPlatform>(window.handle()));
    Renderer* renderer = rt.addSystem(std::make_unique<Renderer>());
    RendererOptions ro;
    ro.msaaSamples = int(state.range(0));
    ro.shadowMapSize = int(state.range(1));
    if (!renderer->init(ro, error)) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    rt.setRendering(true);
    rt.frame(Time::kHeadlessFrame);  // glyph atlases are baked on first use
    window.finish();
    for (auto _ : state) {
        rt.frame(Time::kHeadlessFrame);
        window.finish();  // the frame counts once the rasteriser is done with it
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["msaa"] = renderer->samples();
    state.SetLabel(window.description() + ", " + std::to_string(int(window.drawableSize().x)) + "x" +
                   std::to_string(int(window.drawableSize().y)));
    renderer->shutdown();
    rt.setRendering(false);
    rt.setPlatform(std::make_unique<HeadlessPlatform>());
}

}  // namespace

BENCHMARK(BM_LevelFrameHeadless)->Unit(benchmark::kMicrosecond);
// Arguments: anti-aliasing samples, shadow map size (the window's defaults first).
BENCHMARK(BM_LevelFrameDrawn)
    ->ArgNames({"msaa", "shadowMap"})
    ->Args({4, 512})
    ->Args({0, 512})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
