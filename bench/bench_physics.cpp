// The cost of one fixed step with a crowd: 1,000 runners (kinematic sphere and capsule triggers on
// spline movers) looping through 50 trigger zones, beside the same step with movers but no
// colliders, and a step with nothing in the world at all.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/motion/MotionModule.h"
#include "engine/motion/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr int kRunners = 1000;
constexpr int kZones = 50;
constexpr int kPaths = 25;
// Side of the square, on the x and z axes, in which zone centres and runner start positions are
// drawn.
constexpr float kArea = 120.0f;

/// A small fixed-seed generator so every run builds the same level.
struct Lcg {
    uint32_t s = 12345u;
    // The multiply and add wrap modulo 2^32. The top 24 bits are then divided by 2^24, which a
    // float holds exactly, so the result is at least 0 and stays below 1. The first call leaves s
    // at 87628868, giving 342300 / 16777216, about 0.0204.
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

struct Crowd {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();

    // The flags change what is attached, not what is drawn from the generator, so crowds with the
    // same runner count get the same paths, start positions and speeds and their timings can be
    // compared.
    Crowd(bool zones, bool runnerColliders, int runners) {
        rt->log().setEcho(false);
        installPhysics(*rt);
        installMotion(*rt);
        Lcg rng;
        std::vector<Vec3> centres;
        // Drawn even when no zones are built, because the waypoints below are placed on these
        // centres.
        for (int i = 0; i < kZones; ++i) centres.emplace_back(rng.next() * kArea, 0.0f, rng.next() * kArea);
        if (zones)
            for (int i = 0; i < kZones; ++i) {
                Object* z = rt->createObject("Zone " + std::to_string(i));
                z->setTag("park");
                z->setPosition(centres[size_t(i)]);
                auto* box = z->addComponent<BoxCollider>();
                box->size = Vec3(4.0f, 2.0f, 4.0f);
                box->isTrigger = true;
            }
        std::vector<WaypointPath*> paths;
        for (int p = 0; p < kPaths; ++p) {
            Object* po = rt->createObject("Path " + std::to_string(p));
            auto* wp = po->addComponent<WaypointPath>();
            std::vector<Object*> ws;
            for (int k = 0; k < 6; ++k) {
                Object* w = rt->createObject("Waypoint " + std::to_string(k));
                // Scales the draw to an index from 0 to 49; 0.5 picks centre 25. Draws are
                // independent, so a path may visit the same centre more than once.
                w->setPosition(centres[size_t(rng.next() * kZones) % kZones]);
                ws.push_back(w);
            }
            wp->create(ws, true);
            paths.push_back(wp);
        }
        for (int i = 0; i < runners; ++i) {
            Object* r = rt->createObject("Runner " + std::to_string(i));
            r->setPosition(Vec3(rng.next() * kArea, 0.0f, rng.next() * kArea));
            if (runnerColliders) {
                Collider* c = nullptr;
                // Even runners get spheres and odd ones capsules, so 1,000 runners split 500 to
                // 500.
                if (i % 2 == 0) {
                    auto* s = r->addComponent<SphereCollider>();
                    s->radius = 0.4f;
                    c = s;
                } else {
                    auto* cap = r->addComponent<CapsuleCollider>();
                    cap->radius = 0.3f;
                    cap->height = 1.6f;
                    c = cap;
                }
                c->isTrigger = true;
                c->body = BodyType::Kinematic;
            }
            auto* m = r->addComponent<SplineMover>();
            // Speeds from 3 up to, but not including, 5 keep the runners from moving in lockstep.
            m->speed = 3.0f + 2.0f * rng.next();
            m->endMode = SplineMover::EndMode::Loop;
            // Runners are dealt to the paths in turn: with 1,000 runners and 25 paths, each path
            // carries 40.
            m->setPath(paths[size_t(i) % paths.size()]);
        }
        rt->runFrames(120);  // every runner on its way; first contacts made
    }
};

// The caller builds the crowd first, so setup and warm-up stay outside the timed loop.
void stepOnce(benchmark::State& state, Crowd& crowd) {
    auto* world = crowd.rt->system<PhysicsWorld>();
    size_t overlaps = 0, steps = 0;
    for (auto _ : state) {
        crowd.rt->frame(Time::kFixedStep);  // exactly one fixed step
        overlaps += world->overlapCount();
        ++steps;
    }
    state.counters["colliders"] = double(world->colliderCount());
    // The average overlap count per measured step; the check avoids dividing by zero if the loop
    // never ran.
    state.counters["overlaps/step"] = steps ? double(overlaps) / double(steps) : 0.0;
}

void BM_FixedStep_1000RunnersThrough50Zones(benchmark::State& state) {
    Crowd crowd(true, true, kRunners);
    stepOnce(state, crowd);
}

void BM_FixedStep_1000MoversNoColliders(benchmark::State& state) {
    Crowd crowd(false, false, kRunners);
    stepOnce(state, crowd);
}

void BM_FixedStep_NoColliders(benchmark::State& state) {
    // Zero runners still leaves the 25 path objects and their 150 waypoints in the runtime.
    Crowd crowd(false, false, 0);
    stepOnce(state, crowd);
}

}  // namespace

BENCHMARK(BM_FixedStep_1000RunnersThrough50Zones)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep_1000MoversNoColliders)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep_NoColliders)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
