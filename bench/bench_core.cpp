// links: engine_core
// The runtime's own cost per headless frame: an empty scene beside 1,000 objects that each carry a
// per-frame component. Prints frames per second for both in one run.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void update() override { angle += float(runtime().time().deltaTime); }
};

void fillScene(engine::Runtime& rt, int objects) {
    for (int i = 0; i < objects; ++i) rt.createObject("Spinner")->addComponent<Spinner>();
    rt.runFrames(2);  // past the start steps
}

void BM_EmptySceneFrame(benchmark::State& state) {
    engine::Runtime rt;
    fillScene(rt, 0);
    for (auto _ : state) rt.frame(engine::Time::kHeadlessFrame);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ThousandComponentsFrame(benchmark::State& state) {
    engine::Runtime rt;
    fillScene(rt, 1000);
    for (auto _ : state) rt.frame(engine::Time::kHeadlessFrame);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["components"] = 1000;
}

}  // namespace

BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandComponentsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
