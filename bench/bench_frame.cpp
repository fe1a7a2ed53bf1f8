// links: getaway_solver
// The cost of one frame of the real "Game" scene mid-play, set up as the app sets it up (every
// module, the SQLite store in a scratch data folder, the shipped scenes and levels), with the
// stored progress pointing at hard level 20: several runners, patrolling guards, walls.
//
// Three frames, each headless (1/60 s a frame, no renderer) and drawn (a hidden SDL window of the
// app's default size, 540x960, with the renderer's default options as the window uses them:
// 4x anti-aliasing and shadows):
//   empty  an empty scene with the same modules installed: the floor of a frame
//   drag   a path being drawn: the finger held on the ground and moving every frame, from the
//          start pad towards the bay, while the guards patrol
//   run    the runners walking the drawn path while the guards patrol
//
// The play is the level solver's winning one (tools/solver, as `getaway_solve --plan` prints it):
// the drag frame by frame, timed against the guards, its release, and the taps that send the
// runners, each at its frame from the scene load. It is worked out once, before the cases run,
// from the level data as it stands, so that a change to the level changes the play with it.
// Input goes through the real path: pointer events queued on the runtime's input, projected
// through the scene's camera, as scripts and the solver send them.
//
// The level must not end while frames are measured. Each batch of frames starts from a fresh load
// of the scene (done with the timing paused), and the batches are cut short of any ending:
//   drag  the batch is the drag itself, from the press to the bay; no runner has been sent, so
//         nothing can be won or lost, and the finger is never lifted
//   run   the drag is drawn and released and every runner sent (all untimed); the batch is the
//         next frames, up to 100, ending well before the solver's play is won
// A batch that ends otherwise than planned (the drag climbed onto a guard or a wall, a runner did
// not leave, the level ended) stops the case with an error naming what happened.
//
// No full-screen ad interrupts play: the simulated ad network is told to have none to fill
// (every reload of a level from the second on would ask for one); the banner shows as in play.
// Sound is silent, as in headless runs.
//
// Drawn cases wait for the rasteriser after each frame (Mesa's llvmpipe rasterises on threads
// of its own: their time counts in the process's CPU time) and report frames per second of wall
// time. Every case reports "mainThreadMs", this thread's CPU time per frame: the game, and in
// drawn cases the GL calls with the vertex work and binning that llvmpipe does on the caller's
// thread. Without a display the drawn cases are skipped with a message. Run:
//   xvfb-run -a -s '-screen 0 1080x1920x24' build/release/bench_frame
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/motion/WaypointPath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/Renderer.h"
#include "engine/services/AdSdk.h"
#include "game/gameplay/ChapterTheme.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PathCreator.h"
#include "game/gameplay/PrisonerControl.h"
#include "game/gameplay/YardScenery.h"
#include "game/progress/PlayerProfile.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/AdController.h"
#include "game/services/AnalyticsController.h"
#include "tools/solver/Solver.h"

namespace {

using engine::Object;
using engine::PointerEvent;
using engine::Runtime;
using engine::Vec2;
using engine::Vec3;

/// Hard level 20 (0-based index 19 of the "HARD" set).
constexpr int kLevelIndex = 19;
const char* const kLevelFile = "levels/hard/20.json";
/// Frames measured per batch while the runners walk, at most.
constexpr int kRunFrames = 100;
/// A run batch ends at least this many frames before the solver's play is won.
constexpr long kRunMargin = 30;
/// A sampled point higher than this lies on top of something (a guard or a wall).
constexpr float kMaxGroundY = 0.45f;

/// The solver's winning play of the level, worked out once before any case runs (the solver's
/// own runtimes and the cases' may not live at the same time).
const getaway::solver::Outcome& solvedPlay() {
    static const getaway::solver::Outcome play = getaway::solver::solveLevel(kLevelFile);
    return play;
}

/// The scratch data folder of the whole run, removed at exit.
const std::string& dataFolder() {
    struct Folder {
        std::string path;
        Folder() {
            char name[] = "/tmp/getaway-bench-frame-XXXXXX";
            if (const char* made = mkdtemp(name)) path = made;
        }
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

/// What a case draws into: a hidden window with the renderer on the runtime, as the windowed
/// loop sets them up.
struct Drawing {
    engine::GlWindow window;
    engine::Renderer* renderer = nullptr;

    /// False with `error` when no window or renderer can be had.
    bool open(Runtime& rt, std::string& error) {
        engine::GlWindowOptions wo;  // the app window's size
        wo.hidden = true;
        wo.vsync = false;
        if (!window.open(wo, error)) return false;
        rt.setPlatform(std::make_unique<engine::SdlPlatform>(window.handle()));
        renderer = rt.addSystem(std::make_unique<engine::Renderer>());
        engine::WindowOptions defaults;
        engine::RendererOptions ro;
        ro.msaaSamples = defaults.msaaSamples;
        if (getenv("XMSAA")) ro.msaaSamples = atoi(getenv("XMSAA"));
        if (getenv("XSHADOW")) ro.shadowMapSize = atoi(getenv("XSHADOW"));
        if (!renderer->init(ro, error)) {
            renderer = nullptr;
            return false;
        }
        return true;
    }
    void close(Runtime& rt) {
        if (renderer) renderer->shutdown();
        renderer = nullptr;
        rt.setRendering(false);
        rt.setPlatform(std::make_unique<engine::HeadlessPlatform>());
        window.close();
    }
};

/// One run of the app's runtime, on the "Game" scene (or on an empty one).
class Session {
public:
    Session() {
        setenv("GETAWAY_AUDIO", "silent", 1);
        // Class-wide slots of the game outlive a runtime; each case starts them afresh.
        AnalyticsController::resetClassState();
        AdController::resetClassState();
        PlayerProfile::resetClassState();
        getaway::Options options;
        options.dataDir = dataFolder();
        // As the game does, GETAWAY_ASSETS_DIR points the same build at other data (say, another
        // version's models), so that two looks are measured by one binary on the same machine.
        if (const char* assets = std::getenv("GETAWAY_ASSETS_DIR"); assets && *assets) options.assetsDir = assets;
        rt_.log().setEcho(false);
        getaway::setUpRuntime(rt_, options);
        rt_.settings().setString(SettingsKeys::kMode, SettingsKeys::kModeHard);
        rt_.settings().setInt(SettingsKeys::kLevel, kLevelIndex);
        rt_.service<engine::AdSdk>().options.interstitialFill = false;
        rt_.scenes().addBuilder("Empty", [](Runtime&) {});
    }

    Runtime& rt() { return rt_; }
    const std::string& problem() const { return problem_; }

    /// Draws frames when a window is given (timed frames only; preparation runs undrawn).
    void drawInto(Drawing* d) { drawing_ = d; }
    /// Plays the level without its chapter's theme: the yard's floor and the sky as every level
    /// had them before themes (the paired theme row compares the two).
    void playPlain(bool plain) { plain_ = plain; }

    /// The empty scene, past its start steps.
    bool beginEmpty() {
        rt_.loadSceneNow("Empty");
        runUndrawn(2);
        return true;
    }

    /// A fresh level with the finger just pressed on the start pad, at the solver's frame.
    bool beginDrag() {
        if (!checkBatch()) return false;
        if (!loadLevel()) return false;
        const auto& drag = solvedPlay().drag;
        runUndrawnTo(drag.front().frame - 1);
        rt_.input().queue({PointerEvent::Kind::Move, dragPixels_.front()});
        rt_.input().queue({PointerEvent::Kind::Press, dragPixels_.front()});
        runUndrawn(1);
        PathCreator* builder = PathCreator::instance.get();
        if (!builder || !builder->candraw) return fail("the press on the start pad did not begin a drag");
        next_ = 1;
        checking_ = Check::Drag;
        return true;
    }
    /// Frames a drag batch holds: the finger's moves from the press to the bay.
    int dragFrames() const { return int(dragPixels_.size()) - 1; }

    /// A fresh level with the path drawn and every runner sent, each at the solver's frame.
    bool beginRun() {
        if (!checkBatch()) return false;
        if (!loadLevel()) return false;
        const getaway::solver::Outcome& play = solvedPlay();
        auto& in = rt_.input();
        // What the finger does, by frame from the scene load (events apply at the start of their frame).
        std::map<long, std::vector<PointerEvent>> events;
        events[play.drag.front().frame].push_back({PointerEvent::Kind::Move, dragPixels_.front()});
        events[play.drag.front().frame].push_back({PointerEvent::Kind::Press, dragPixels_.front()});
        for (size_t k = 1; k < play.drag.size(); ++k)
            events[play.drag[k].frame].push_back({PointerEvent::Kind::Move, dragPixels_[k]});
        events[play.releaseFrame].push_back({PointerEvent::Kind::Release, dragPixels_.back()});
        for (long p : play.presses) {
            events[p].push_back({PointerEvent::Kind::Move, sendPixel_});
            events[p].push_back({PointerEvent::Kind::Press, sendPixel_});
            events[p + 1].push_back({PointerEvent::Kind::Release, sendPixel_});
        }
        const long sent = play.presses.back() + 1;
        while (frame_ < sent) {
            if (auto it = events.find(frame_ + 1); it != events.end())
                for (const PointerEvent& e : it->second) in.queue(e);
            runUndrawn(1);
            if (frame_ == play.releaseFrame && !checkPath(true)) return false;
        }
        auto* group = rt_.findComponent<PrisonerControl>();
        if (!group) return fail("the level has no runner group");
        if (group->nextRunner() != group->runnerCount()) return fail("a tap did not send its runner");
        int walking = 0;
        for (Object* r : group->object().children())
            if (auto* m = r->getComponent<engine::SplineMover>(); m && m->moving()) ++walking;
        if (walking == 0) return fail("no runner is walking once all are sent");
        runFrames_ = int(std::clamp<long>(play.frames - kRunMargin - frame_, 1, kRunFrames));
        checking_ = Check::Run;
        return true;
    }
    /// Frames a run batch holds.
    int runFrames() const { return runFrames_; }

    /// One measured frame; a drag frame moves the finger to the next point first.
    void frame() {
        if (checking_ == Check::Drag && next_ < dragPixels_.size())
            rt_.input().queue({PointerEvent::Kind::Move, dragPixels_[next_++]});
        rt_.setRendering(drawing_ != nullptr);
        rt_.frame(engine::Time::kHeadlessFrame);
        ++frame_;
        if (drawing_) drawing_->window.finish();  // the frame counts once the rasteriser is done with it
    }

    /// Checks the batch just measured; false (with the problem) when it went otherwise than planned.
    bool checkBatch() {
        if (checking_ == Check::Drag && !checkPath(false)) return false;
        if (checking_ != Check::None) {
            GameManager* gm = GameManager::instance.get();
            if (rt_.sceneName() != "Game" || !gm || gm->levelEnded())
                return fail("the level ended during a measured batch (scene '" + rt_.sceneName() + "')");
        }
        checking_ = Check::None;
        return true;
    }

private:
    enum class Check { None, Drag, Run };

    bool fail(const std::string& why) {
        problem_ = why;
        return false;
    }

    void runUndrawn(int frames) {
        rt_.setRendering(false);
        for (int i = 0; i < frames; ++i) {
            rt_.frame(engine::Time::kHeadlessFrame);
            ++frame_;
        }
    }
    void runUndrawnTo(long frame) {
        if (frame > frame_) runUndrawn(int(frame - frame_));
    }

    /// Loads the level afresh; the first time, also works out the finger's screen points through
    /// the scene's camera.
    bool loadLevel() {
        const getaway::solver::Outcome& play = solvedPlay();
        if (!play.won || play.drag.empty() || play.presses.empty())
            return fail(std::string("the solver found no winning play of ") + kLevelFile + ": " + play.detail);
        if (rt_.input().rawHeld()) {  // the last batch's drag is still held
            rt_.input().queue({PointerEvent::Kind::Release, rt_.input().pointerPosition()});
            rt_.setRendering(false);
            rt_.frame(engine::Time::kHeadlessFrame);
        }
        rt_.loadSceneNow("Game");
        frame_ = 0;  // the solver counts frames from the scene load
        runUndrawnTo(std::min(play.drag.front().frame - 1, 2L));  // the start steps place the level
        GameManager* gm = GameManager::instance.get();
        if (rt_.sceneName() != "Game" || !gm || gm->levelIndex() != kLevelIndex)
            return fail("the \"Game\" scene did not load hard level " + std::to_string(kLevelIndex + 1));
        if (plain_) stripTheme();
        if (!dragPixels_.empty()) return true;
        engine::Camera* cam = engine::Camera::main(rt_);
        if (!cam) return fail("the \"Game\" scene has no camera");
        auto pixel = [cam](const Vec3& p) {
            const Vec3 sp = cam->worldToScreenPoint(p);
            return Vec2(sp.x, sp.y);
        };
        for (const auto& step : play.drag) dragPixels_.push_back(pixel(step.point));
        // Runners are sent by a tap on open ground beside the pad, never on it (as the solver taps).
        const Vec3 start = play.drag.front().point;
        for (Vec2 offset : {Vec2(2.6f, 0.9f), Vec2(-2.6f, 0.9f), Vec2(0.0f, 2.2f), Vec2(3.5f, -1.0f), Vec2(-3.5f, -1.0f)}) {
            const Vec2 at = pixel(Vec3(start.x + offset.x, 0.0f, start.z + offset.y));
            engine::RaycastHit hit;
            if (engine::Physics::raycast(rt_, cam->screenPointToRay(at), hit) && hit.object && !hit.object->compareTag("Stay")) {
                sendPixel_ = at;
                return true;
            }
        }
        return fail("no open ground beside the start pad to tap on");
    }

    /// The level's theme undone: the scene's own sky, light and land, the scenery's own props
    /// (lamps on, its own density, no colours), and the plain yard's floor and road.
    void stripTheme() {
        engine::Color sky, floor, road, land;
        engine::parseHexColor("#223040", sky);
        engine::parseHexColor("#6f7681", floor);
        engine::parseHexColor("#3b3f46", road);
        engine::parseHexColor("#6a8f4e", land);
        if (engine::Camera* cam = engine::Camera::main(rt_)) {
            cam->background = sky;
            cam->lighting = engine::Lighting{};
        }
        if (Object* o = rt_.find(ChapterTheme::kLandObject))
            if (auto* mr = o->getComponent<engine::MeshRenderer>()) mr->material().color = land;
        // A theme reset to no look: the scenery lays out (or lays out again) with its own props.
        ChapterTheme* theme = rt_.findComponent<ChapterTheme>();
        if (theme) {
            theme->hasSky = theme->hasLighting = theme->hasLand = false;
            theme->Near.clear();
            theme->Far.clear();
            theme->density = 0.7f;
            theme->lamps = true;
            theme->propColors.clear();
        }
        if (YardScenery* scenery = rt_.findComponent<YardScenery>()) scenery->layOutAgain(theme);
        if (Object* yard = rt_.find("Yard"))
            for (Object* o : yard->children())
                if (auto* mr = o->getComponent<engine::MeshRenderer>(); mr && (o->name() == "Ground" || o->name() == "Road"))
                    mr->material().color = o->name() == "Ground" ? floor : road;
    }

    /// The drag so far lies on the ground; a whole one ends where the solver's does.
    bool checkPath(bool whole) {
        PathCreator* builder = PathCreator::instance.get();
        if (!builder) return fail("the \"Game\" scene has no path builder");
        const Vec3 end = solvedPlay().drag.back().point;
        if (whole && (builder->points.empty() || glm::distance(builder->points.back(), end) > 0.6f))
            return fail("the drag did not reach the bay (" + std::to_string(builder->points.size()) + " points)");
        for (const Vec3& p : builder->points)
            if (p.y > kMaxGroundY) {
                char at[96];
                std::snprintf(at, sizeof at, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
                return fail(std::string("the drag climbed onto a guard or a wall at ") + at);
            }
        return true;
    }

    Runtime rt_;
    Drawing* drawing_ = nullptr;
    bool plain_ = false;
    std::vector<Vec2> dragPixels_;  ///< the solver's drag, frame by frame, on screen
    Vec2 sendPixel_{0.0f};
    size_t next_ = 0;
    long frame_ = 0;  ///< frames since the scene load
    int runFrames_ = kRunFrames;
    Check checking_ = Check::None;
    std::string problem_;
};

enum class Phase { Empty, Drag, Run };

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool begin(Session& s, Phase phase) {
    switch (phase) {
    case Phase::Empty: return s.beginEmpty();
    case Phase::Drag: return s.beginDrag();
    case Phase::Run: return s.beginRun();
    }
    return false;
}

int batchFrames(const Session& s, Phase phase) {
    switch (phase) {
    case Phase::Empty: return 1 << 30;
    case Phase::Drag: return s.dragFrames();
    case Phase::Run: return s.runFrames();
    }
    return 1;
}

/// Measures frames of `phase`, starting a fresh batch (untimed) whenever one is used up.
void measure(benchmark::State& state, Session& s, Phase phase) {
    if (!begin(s, phase)) {
        state.SkipWithError(("cannot set the frame up: " + s.problem()).c_str());
        return;
    }
    // One batch unmeasured, so that first-use work (glyphs, buffers) is done before timing.
    for (int i = 0, n = std::min(batchFrames(s, phase), 120); i < n; ++i) s.frame();
    if (!begin(s, phase)) {
        state.SkipWithError(s.problem().c_str());
        return;
    }
    int left = batchFrames(s, phase);
    const double threadStart = threadSeconds();
    double preparing = 0.0;  // this thread's time spent on new batches, left out of mainThreadMs
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            const double t0 = threadSeconds();
            const bool ok = begin(s, phase);
            preparing += threadSeconds() - t0;
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError(s.problem().c_str());
                break;
            }
            left = batchFrames(s, phase);
        }
        s.frame();
        --left;
    }
    // CPU time of this thread alone, over the measured frames.
    const double thread = threadSeconds() - threadStart - preparing;
    if (!s.checkBatch()) state.SkipWithError(s.problem().c_str());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = double(s.rt().objectCount());
    state.counters["mainThreadMs"] = state.iterations() ? thread * 1e3 / double(state.iterations()) : 0.0;
}

void BM_FrameHeadless(benchmark::State& state, Phase phase) {
    Session s;
    measure(state, s, phase);
}

void BM_FrameDrawn(benchmark::State& state, Phase phase) {
    static const bool display = engine::displayAvailable();  // asked once: SDL video is started per case
    if (!display) {
        state.SkipWithError("no display: run under xvfb-run -a -s '-screen 0 1080x1920x24' to measure drawing");
        return;
    }
    Session s;
    Drawing d;
    std::string error;
    if (!d.open(s.rt(), error)) {
        state.SkipWithError(("cannot draw: " + error).c_str());
        d.close(s.rt());
        return;
    }
    s.drawInto(&d);
    measure(state, s, phase);
    state.counters["drawCalls"] = d.renderer->stats().drawCalls;
    state.counters["msaa"] = d.renderer->samples();
    const Vec2 size = d.window.drawableSize();
    state.SetLabel(d.window.description() + ", " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    d.close(s.rt());
}

/// Themed against plain, paired: five rounds, each measuring the runners' frames drawn on the
/// level as shipped (its chapter's theme) and then on the same level with the theme undone, each
/// in a fresh session and window. Reports the median of the rounds' ratios (themed / plain) and
/// the median frame time of each; the theme must cost no more than 5%.
void BM_ThemePair(benchmark::State& state) {
    static const bool display = engine::displayAvailable();
    if (!display) {
        state.SkipWithError("no display: run under xvfb-run -a -s '-screen 0 1080x1920x24' to measure drawing");
        return;
    }
    std::vector<double> ratios, themedMs, plainMs;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            double ms[2] = {0.0, 0.0};
            // Which goes first changes from round to round, so that neither always comes second.
            for (int k = 0; k < 2; ++k) {
                const int plain = (k + round) % 2;
                Session s;
                Drawing d;
                std::string error;
                if (!d.open(s.rt(), error)) {
                    state.SkipWithError(("cannot draw: " + error).c_str());
                    d.close(s.rt());
                    return;
                }
                s.drawInto(&d);
                s.playPlain(plain == 1);
                if (!s.beginRun()) {
                    state.SkipWithError(s.problem().c_str());
                    d.close(s.rt());
                    return;
                }
                const int n = s.runFrames();
                for (int i = 0; i < std::min(n, 30); ++i) s.frame();  // first-use work, untimed
                if (!s.beginRun()) {
                    state.SkipWithError(s.problem().c_str());
                    d.close(s.rt());
                    return;
                }
                const auto t0 = std::chrono::steady_clock::now();
                for (int i = 0; i < n; ++i) s.frame();
                ms[plain] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
                d.close(s.rt());
            }
            themedMs.push_back(ms[0]);
            plainMs.push_back(ms[1]);
            ratios.push_back(ms[0] / ms[1]);
        }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["medianRatio"] = median(ratios);
    state.counters["themedMs"] = median(themedMs);
    state.counters["plainMs"] = median(plainMs);
}

/// Reporters that give runs their registered names: Google Benchmark appends the kinds of time
/// a case measures ("/process_time/real_time") to its name, and the tool that reads the results
/// looks the cases up by the names registered below.
template <class Base>
class PlainNames : public Base {
public:
    using Base::Base;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        std::vector<benchmark::BenchmarkReporter::Run> renamed = runs;
        for (auto& r : renamed) r.run_name.time_type.clear();
        Base::ReportRuns(renamed);
    }
};

/// The value of `--flag=VALUE` on the command line, or `fallback`.
std::string flagValue(int argc, char** argv, const std::string& flag, const std::string& fallback) {
    const std::string prefix = "--" + flag + "=";
    std::string value = fallback;
    for (int i = 1; i < argc; ++i)
        if (std::string a = argv[i]; a.rfind(prefix, 0) == 0) value = a.substr(prefix.size());
    return value;
}

/// A console or JSON reporter with plain names; null (the library's own) for other formats.
std::unique_ptr<benchmark::BenchmarkReporter> plainReporter(const std::string& format,
                                                            benchmark::ConsoleReporter::OutputOptions console) {
    if (format == "json") return std::make_unique<PlainNames<benchmark::JSONReporter>>();
    if (format == "console") return std::make_unique<PlainNames<benchmark::ConsoleReporter>>(console);
    return nullptr;
}

/// Runs the registered cases as BENCHMARK_MAIN does, reporting them under their plain names.
int runWithPlainNames(int argc, char** argv) {
    // Read before Initialize, which takes the flags it knows off the command line.
    const std::string format = flagValue(argc, argv, "benchmark_format", "console");
    const std::string out = flagValue(argc, argv, "benchmark_out", "");
    const std::string outFormat = flagValue(argc, argv, "benchmark_out_format", "json");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    using Options = benchmark::ConsoleReporter;
    auto display = plainReporter(format, isatty(STDOUT_FILENO) ? Options::OO_Defaults : Options::OO_Tabular);
    auto file = out.empty() ? nullptr : plainReporter(outFormat, Options::OO_None);
    benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    struct Case {
        const char* name;
        Phase phase;
        bool drawn;
    };
    const Case cases[] = {{"BM_Frame/empty_headless", Phase::Empty, false}, {"BM_Frame/drag_headless", Phase::Drag, false},
                          {"BM_Frame/run_headless", Phase::Run, false},     {"BM_Frame/empty_drawn", Phase::Empty, true},
                          {"BM_Frame/drag_drawn", Phase::Drag, true},       {"BM_Frame/run_drawn", Phase::Run, true}};
    for (const Case& c : cases) {
        if (c.drawn)
            benchmark::RegisterBenchmark(c.name, BM_FrameDrawn, c.phase)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        else
            benchmark::RegisterBenchmark(c.name, BM_FrameHeadless, c.phase)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_Frame/theme_pair", BM_ThemePair)->Unit(benchmark::kMillisecond)->UseRealTime();
    // The play is worked out before any case makes a runtime of its own.
    const getaway::solver::Outcome& play = solvedPlay();
    if (play.won)
        std::fprintf(stderr, "bench_frame: %s: the solver's play, a drag of %zu frames from frame %ld, %zu taps, won at frame %ld\n",
                     kLevelFile, play.drag.size(), play.drag.front().frame, play.presses.size(), play.frames);
    else
        std::fprintf(stderr, "bench_frame: %s: the solver found no winning play (%s)\n", kLevelFile, play.detail.c_str());
    return runWithPlainNames(argc, argv);
}
