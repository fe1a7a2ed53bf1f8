// Stress cases, each far past what a level asks for, built from the game's own pieces:
//   BM_Stress/runners1000_zones50    one headless frame with 1,000 runners (the shipped runner
//                                    templates, sent one by one by PrisonerControl) looping on one
//                                    path through 50 parking bays (the shipped bay template)
//   BM_Stress/drag10000_frame        one frame of a drag in the "Game" scene while the path
//                                    builder holds about 10,000 sampled points
//   BM_Stress/drag10000              the release that turns those 10,000 points into the path
//   BM_Stress/ranklist1000000        one frame of scrolling the leaderboard's list of 1,000,000
//                                    rows, four rows a frame, end to end
//   BM_Stress/ranklist1000000_fill   handing the list its 1,000,000 rows
// Every case builds its scene once and keeps it for all of its runs; only one scene lives at a
// time, since the game's controllers are single instances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/motion/WaypointPath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/AppEventsSdk.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PathCreator.h"
#include "game/gameplay/PrisonerControl.h"
#include "game/gameplay/parked.h"
#include "game/ranking/RankBasicListAdapter.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

/// A scene kept between the runs of one case.
struct Stage {
    Runtime rt;
    Stage() {
        setenv("GETAWAY_AUDIO", "silent", 1);
        rt.log().setEcho(false);
        getaway::installModules(rt);
    }
    virtual ~Stage() = default;
};

std::unique_ptr<Stage> gStage;

/// The live stage of type T, made (after the previous one is gone) on first use.
template <class T>
T& stage() {
    if (gStage && typeid(*gStage) == typeid(T)) return static_cast<T&>(*gStage);  // exactly T: a stage derived from T is another one
    gStage.reset();
    gStage = std::make_unique<T>();
    return static_cast<T&>(*gStage);
}

// --- the crowd ------------------------------------------------------------------------------

constexpr int kRunners = 1000;
constexpr int kZones = 50;
/// Frames between two sends: at the template's 3.5 units/s, runners walk 0.7 units apart, just
/// clear of each other (capsules of radius 0.3).
constexpr int kFramesPerSend = 12;

/// Runners wait on a grid far from the ring, each stepping onto the start spot before its press;
/// the ring of bays is as long as the queue of runners, so that after the last send the crowd
/// fills the whole loop. The crowd is built without the level controller (GameManager): runners
/// that park play the park sound but score nowhere, and nothing ends the scene. The runners'
/// movers loop instead of stopping at the path's end (the template stops there).
struct CrowdStage : Stage {
    PhysicsWorld* world = nullptr;
    std::vector<parked*> arrivals;
    double buildMs = 0.0;
    int runners;

    explicit CrowdStage(int runners = kRunners) : runners(runners) {
        const auto t0 = Clock::now();
        const TemplateRef bay = rt.loadTemplate("templates/zone.json");
        const TemplateRef lead = rt.loadTemplate("templates/runner_lead.json");
        const TemplateRef runner = rt.loadTemplate("templates/runner.json");
        const float spacing = 3.5f * float(kFramesPerSend) * float(Time::kHeadlessFrame);
        const float radius = float(kRunners) * spacing / (2.0f * std::numbers::pi_v<float>);

        // The shared sounds, as the game scene has them.
        rt.createObject("AudioManager")->addComponent<AudioSource>()->clip = "crash";
        rt.createObject("AudioManager2")->addComponent<AudioSource>()->clip = "park";

        Object* pathObject = rt.createObject("StartPath");
        auto* path = pathObject->addComponent<WaypointPath>();
        std::vector<Object*> waypoints;
        for (int i = 0; i < kZones; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(kZones);
            const Vec3 at(radius * std::cos(a), 0.0f, radius * std::sin(a));
            rt.instantiate(bay, at, Quat(1.0f, 0.0f, 0.0f, 0.0f));
            Object* w = rt.createObject("Waypoint " + std::to_string(i), pathObject);
            w->setPosition(at);
            waypoints.push_back(w);
        }
        path->create(waypoints, true);

        // The builder stands for a path already drawn from "Start".
        Object* builderObject = rt.createObject("PathCreator");
        builderObject->addComponent<PathCreator>();

        Object* group = rt.createObject("Prisoners");
        group->addComponent<PrisonerControl>();
        for (int i = 0; i < runners; ++i) {
            const Vec3 wait(float(i % 32) * 1.5f, 0.0f, -2.0f * radius - float(i / 32) * 1.5f);
            Object* r = rt.instantiate(i == 0 ? lead : runner, wait, Quat(1.0f, 0.0f, 0.0f, 0.0f), group);
            r->getComponent<SplineMover>()->endMode = SplineMover::EndMode::Loop;
            arrivals.push_back(r->getComponentInChildren<parked>());
        }
        rt.runFrames(1);
        PathCreator* builder = PathCreator::instance.get();
        builder->startName = "Start";
        builder->Ready = true;

        // A little before the first bay, along the ring.
        const Vec3 start(radius, 0.0f, -2.0f);
        for (int i = 0; i < runners; ++i) {
            group->child(size_t(i))->setPosition(start);
            rt.input().queue({PointerEvent::Kind::Press, Vec2(10.0f, 10.0f)});
            rt.runFrames(1);
            rt.input().queue({PointerEvent::Kind::Release, Vec2(10.0f, 10.0f)});
            rt.runFrames(kFramesPerSend - 1);
        }
        world = rt.system<PhysicsWorld>();
        buildMs = msSince(t0);
    }
};

/// The floor of the crowd: the same ring of bays and path, with nobody on it.
struct EmptyYardStage : CrowdStage {
    EmptyYardStage() : CrowdStage(0) {}
};

void BM_StressEmptyYard(benchmark::State& state) {
    EmptyYardStage& s = stage<EmptyYardStage>();
    for (auto _ : state) s.rt.frame(Time::kHeadlessFrame);
    state.counters["colliders"] = double(s.world->colliderCount());
}

void BM_StressCrowd(benchmark::State& state) {
    CrowdStage& s = stage<CrowdStage>();
    size_t overlaps = 0;
    for (auto _ : state) {
        s.rt.frame(Time::kHeadlessFrame);
        overlaps += s.world->overlapCount();
    }
    int moving = 0, parkedCount = 0;
    for (Object* r : s.rt.find("Prisoners")->children()) moving += r->getComponent<SplineMover>()->moving();
    for (parked* p : s.arrivals) parkedCount += p->isParked();
    if (moving != s.runners) state.SkipWithError("a runner stopped: the measured frames were not all mid-path");
    state.counters["runners"] = double(moving);
    state.counters["zones"] = double(kZones);
    state.counters["colliders"] = double(s.world->colliderCount());
    state.counters["overlaps"] = double(overlaps) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["parked"] = double(parkedCount);
    state.counters["build_ms"] = s.buildMs;
}

// --- the drag ---------------------------------------------------------------------------------

constexpr size_t kDragPoints = 10000;

/// The "Game" scene at the first easy level. The finger presses the start pad, then sweeps a
/// serpentine over the yard between the fences, 0.6 units a frame, so that every frame samples a
/// point (the builder keeps one farther than 0.5 units from the last).
struct DragStage : Stage {
    const Vec3 pad{0.0f, 0.1f, -6.0f};
    Vec3 finger{-3.6f, 0.0f, -5.0f};
    float dx = 0.6f, dz = 0.6f;
    std::vector<Vec3> drawn;  ///< the first 10,000 points the drag sampled
    double dragMs = 0.0;
    size_t points;

    explicit DragStage(size_t points = kDragPoints) : points(points) {
        rt.scenes().addFile("Game", "scenes/game.json");
        for (const char* other : {"GameWin", "GameOver", "LoadGame", "Menu"}) rt.scenes().addBuilder(other, [](Runtime&) {});
        rt.service<AppEventsSdk>().initialize([] {});
        rt.settings().setString("MODE", "EASY");
        rt.settings().setInt("Level", 0);
        rt.loadSceneNow("Game");
        rt.runFrames(1);

        const auto t0 = Clock::now();
        press();
        while (builder().points.size() < points) move();
        dragMs = msSince(t0);
        drawn = builder().points;
        drawn.resize(points);
    }

    PathCreator& builder() { return *PathCreator::instance.get(); }
    Vec2 screenOf(const Vec3& world) {
        const Vec3 s = Camera::main(rt)->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    void press() {
        rt.input().queue({PointerEvent::Kind::Press, screenOf(pad)});
        rt.frame(Time::kHeadlessFrame);
    }
    void release() {
        rt.input().queue({PointerEvent::Kind::Release, rt.input().pointerPosition()});
        rt.frame(Time::kHeadlessFrame);
    }
    /// One frame of the drag: the finger moves on along rows across the yard.
    void move() {
        if (finger.x + dx > 3.6f || finger.x + dx < -3.6f) {
            if (finger.z + dz > 3.0f || finger.z + dz < -5.0f) dz = -dz;
            finger.z += dz;
            dx = -dx;
        } else {
            finger.x += dx;
        }
        rt.input().queue({PointerEvent::Kind::Move, screenOf(finger)});
        rt.frame(Time::kHeadlessFrame);
    }
    /// Mid-drag with the points first sampled: a fresh press on the pad, then the builder is handed
    /// those points (as if the finger had drawn them again).
    void rearm() {
        if (!builder().candraw || builder().points.size() != drawn.size()) {
            if (builder().candraw) release();
            press();
            builder().points = drawn;
        }
    }
    bool sceneIntact() {
        GameManager* gm = GameManager::instance.get();
        return rt.sceneName() == "Game" && gm && !gm->levelEnded();
    }
};

void BM_StressDragFrame(benchmark::State& state) {
    DragStage& s = stage<DragStage>();
    constexpr int kBatch = 500;
    size_t most = 0, least = SIZE_MAX;
    while (state.KeepRunningBatch(kBatch)) {
        for (int i = 0; i < kBatch; ++i) s.move();
        state.PauseTiming();
        most = std::max(most, s.builder().points.size());
        // Back to 10,000 points, so the frames measured all see about that many.
        s.builder().points.resize(kDragPoints);
        least = std::min(least, s.builder().points.size());
        state.ResumeTiming();
    }
    if (!s.sceneIntact()) state.SkipWithError("the level ended during the drag");
    state.counters["points_min"] = double(least);
    state.counters["points_max"] = double(most);
    state.counters["drag_ms"] = s.dragMs;
}

/// The floor of the build: a drag of 10 points released into its path.
struct ShortDragStage : DragStage {
    ShortDragStage() : DragStage(10) {}
};

template <class S>
void BM_StressDragBuild(benchmark::State& state) {
    S& s = stage<S>();
    size_t waypoints = 0;
    double destroyMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        s.rearm();
        state.ResumeTiming();
        s.release();
        state.PauseTiming();
        Object* built = s.rt.find("StartPath");
        WaypointPath* path = built ? built->getComponent<WaypointPath>() : nullptr;
        waypoints = path ? path->waypointCount() : 0;
        const auto t0 = Clock::now();
        if (built) s.rt.destroy(built);
        s.rt.frame(Time::kHeadlessFrame);
        destroyMs = msSince(t0);
        state.ResumeTiming();
    }
    if (waypoints != s.points) state.SkipWithError("the release did not build a path of every sampled point");
    if (!s.sceneIntact()) state.SkipWithError("the level ended during the drag");
    state.counters["points"] = double(s.drawn.size());
    state.counters["waypoints"] = double(waypoints);
    state.counters["destroy_ms"] = destroyMs;  // the frame that takes the built path away again
}

// --- the rank list ------------------------------------------------------------------------------

constexpr int kRows = 1000000;
constexpr int kRowsPerFrame = 4;

/// The leaderboard's list as the menu scene lays it out (880 x 920, rows of 110 with 10 between),
/// on a canvas of its own.
struct RankStage : Stage {
    moon::RankBasicListAdapter* list = nullptr;
    std::vector<RankItemModel> rows;
    double fillMs = 0.0;
    bool down = true;  ///< the next sweep scrolls towards the end

    RankStage() {
        Object* canvas = rt.createObject("Canvas", nullptr, false);
        canvas->addComponent<Canvas>();
        Object* view = rt.createObject("RankList", canvas, false);
        auto* r = view->addComponent<UiRect>();
        r->size = {880.0f, 920.0f};
        Object* content = rt.createObject("Content", view, false);
        content->addComponent<UiRect>()->stretch = true;
        list = view->addComponent<moon::RankBasicListAdapter>();
        list->rowTemplate = rt.loadTemplate("templates/rank_row.json");
        list->content = content;
        list->rowHeight = 110.0f;
        list->spacing = 10.0f;
        rt.awakeTree(canvas);
        rt.runFrames(1);

        rows.resize(size_t(kRows));
        for (int i = 0; i < kRows; ++i) {
            RankItemModel& m = rows[size_t(i)];
            m.rankIndex = i + 1;
            char id[16], name[24];
            std::snprintf(id, sizeof id, "u%d", i);
            std::snprintf(name, sizeof name, "Player %d", i);
            m.userId = id;
            m.userName = name;
            m.userLevel = 1 + i % 40;
        }
        const auto t0 = Clock::now();
        list->SetItems(rows);
        fillMs = msSince(t0);
    }
    /// Window pixels a finger moves for `units` of list content.
    float pixelsFor(float units) const { return units * list->object().getComponent<UiRect>()->pixelScale().y; }
};

void BM_StressRankScroll(benchmark::State& state) {
    RankStage& s = stage<RankStage>();
    const float pitch = s.list->rowHeight + s.list->spacing;
    const int frames = int(std::ceil(s.list->maxScrollOffset() / (pitch * kRowsPerFrame))) + 1;
    const float dy = s.pixelsFor(pitch * kRowsPerFrame);
    int views = s.list->createdViewCount();
    int sweeps = 0, endsReached = 0;
    while (state.KeepRunningBatch(frames)) {
        // One drag from one end of the list to the other; dragging up shows later rows.
        const float step = s.down ? -dy : dy;
        s.list->beginDrag();
        for (int f = 0; f < frames; ++f) {
            s.list->dragBy(step, float(Time::kHeadlessFrame));
            s.rt.frame(Time::kHeadlessFrame);
            views = std::max(views, s.list->createdViewCount());
        }
        s.list->endDrag();
        const float end = s.down ? s.list->maxScrollOffset() : 0.0f;
        endsReached += s.list->scrollOffset() == end;
        ++sweeps;
        s.down = !s.down;
    }
    if (endsReached != sweeps) state.SkipWithError("a sweep did not reach the end of the list");
    state.counters["views"] = double(views);
    state.counters["rows"] = double(s.list->itemCount());
    state.counters["frames"] = double(state.iterations());
    state.counters["fill_ms"] = s.fillMs;
}

/// The floor of the scroll: frames of the same list standing still.
void BM_StressRankStill(benchmark::State& state) {
    RankStage& s = stage<RankStage>();
    for (auto _ : state) s.rt.frame(Time::kHeadlessFrame);
    state.counters["views"] = double(s.list->createdViewCount());
}

void BM_StressRankFill(benchmark::State& state) {
    RankStage& s = stage<RankStage>();
    for (auto _ : state) {
        state.PauseTiming();
        s.list->RemoveAllItems();
        state.ResumeTiming();
        s.list->SetItems(s.rows);
    }
    state.counters["rows"] = double(s.list->itemCount());
    state.counters["views"] = double(s.list->createdViewCount());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_Stress/runners0_zones50", BM_StressEmptyYard)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Stress/runners1000_zones50", BM_StressCrowd)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Stress/drag10000_frame", BM_StressDragFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Stress/drag10", BM_StressDragBuild<ShortDragStage>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Stress/drag10000", BM_StressDragBuild<DragStage>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Stress/ranklist1000000_still", BM_StressRankStill)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Stress/ranklist1000000", BM_StressRankScroll)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Stress/ranklist1000000_fill", BM_StressRankFill)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gStage.reset();  // before the engine's class-wide registries go
    benchmark::Shutdown();
    return 0;
}
