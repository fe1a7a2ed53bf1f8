// Text of a leaderboard page: 100 rows (rank, name, level), each name in another script or
// joined emoji, against the same 100 rows with ASCII names, in one run:
//   BM_TextRows/<names>/cold    the first frame: faces opened, every name shaped, every glyph
//                               rasterised into an empty atlas
//   BM_TextRows/<names>/steady  every later frame: the names shaped and their glyphs placed
//                               already, so a frame only looks them up
// Each is measured laid out (the UI's draw list, headless, CPU) and drawn (the same frame
// through the renderer in a hidden window, wall time; skipped without a display).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

const char* const kNames[] = {
    "Zoë Ångström", "Αλέξανδρος", "Дмитрий Ёжиков", "محمد العربي", "שָׁלוֹם דוד", "क्षत्रिय श्री",
    "สมชาย ใจดี",   "王小明",     "さくら カタカナ", "김민준",      "👨‍👩‍👧 🇫🇷 👍🏽", "Ali علي 42",
};

std::string nameOf(int row, bool mixed) {
    if (!mixed) return "Player " + std::to_string(row + 1);
    return std::string(kNames[row % std::size(kNames)]) + " " + std::to_string(row + 1);
}

void addText(Runtime& rt, Object* parent, const std::string& text, Vec2 position, Vec2 size, TextAlign align) {
    Object* o = rt.createObject("Text", parent);
    auto* r = o->addComponent<UiRect>();
    r->anchor = Vec2(0.0f, 0.5f);
    r->pivot = Vec2(0.0f, 0.5f);
    r->position = position;
    r->size = size;
    auto* t = o->addComponent<Text>();
    t->setText(text);
    t->fontSize = 15;
    t->align = align;
}

/// 100 rows of 18 canvas units (a long page of the leaderboard, all on screen at once).
void buildRows(Runtime& rt, bool mixed) {
    installUi(rt);
    Object* canvas = rt.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < 100; ++i) {
        Object* row = rt.createObject("Row", canvas);
        auto* r = row->addComponent<UiRect>();
        r->anchor = Vec2(0.5f, 0.0f);
        r->pivot = Vec2(0.5f, 0.0f);
        r->position = Vec2(0.0f, 40.0f + float(i) * 18.6f);
        r->size = Vec2(1000.0f, 18.0f);
        row->addComponent<Panel>()->color = Color(0.15f, 0.2f, 0.35f, 1.0f);
        addText(rt, row, "#" + std::to_string(i + 1), Vec2(20, 0), Vec2(140, 18), TextAlign::Left);
        addText(rt, row, nameOf(i, mixed), Vec2(180, 0), Vec2(600, 18), TextAlign::Left);
        addText(rt, row, "Lv " + std::to_string(100 - i), Vec2(820, 0), Vec2(160, 18), TextAlign::Right);
    }
    rt.runFrames(2);  // past the start steps
}

/// A fresh text module: the next frame opens the faces, shapes and rasterises from nothing.
void coldText(Runtime& rt) { rt.system<UiSystem>()->setFontFolder(text::defaultFontFolder()); }

void report(benchmark::State& state, Runtime& rt) {
    text::TextEngine* t = rt.system<UiSystem>()->textEngine();
    if (!t) return;
    state.counters["atlas_kb"] = double(t->atlas().bytes()) / 1024.0;
    state.counters["atlas_pages"] = double(t->atlas().pages().size());
    state.counters["glyphs"] = double(t->atlas().glyphCount());
    state.counters["faces"] = double(t->fonts().openedFaces());
}

void BM_TextRowsLaidOut(benchmark::State& state) {
    const bool mixed = state.range(0) != 0, cold = state.range(1) != 0;
    Runtime rt;
    buildRows(rt, mixed);
    UiSystem* ui = rt.system<UiSystem>();
    ui->buildDrawList();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            coldText(rt);
            state.ResumeTiming();
        }
        ui->buildDrawList();
        benchmark::DoNotOptimize(ui->drawList().commands.data());
    }
    report(state, rt);
}

void BM_TextRowsDrawn(benchmark::State& state) {
    const bool mixed = state.range(0) != 0, cold = state.range(1) != 0;
    static const bool display = displayAvailable();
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
    buildRows(rt, mixed);
    rt.setPlatform(std::make_unique<SdlPlatform>(window.handle()));
    Renderer* renderer = rt.addSystem(std::make_unique<Renderer>());
    if (!renderer->init(RendererOptions{}, error)) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    rt.setRendering(true);
    rt.frame(Time::kHeadlessFrame);
    window.finish();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            coldText(rt);
            state.ResumeTiming();
        }
        rt.frame(Time::kHeadlessFrame);
        window.finish();
    }
    report(state, rt);
    renderer->shutdown();
    rt.setRendering(false);
    rt.setPlatform(std::make_unique<HeadlessPlatform>());
}

}  // namespace

// Arguments: mixed scripts (1) or ASCII (0); a cold text module every frame (1) or steady (0).
BENCHMARK(BM_TextRowsLaidOut)
    ->ArgNames({"mixed", "cold"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextRowsDrawn)
    ->ArgNames({"mixed", "cold"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
