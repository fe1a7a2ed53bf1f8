#include "game/progress/WinVignette.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "game/progress/SettingsKeys.h"

namespace {

/// The lane inside the yard where the cars wait, this far in front of the fence.
constexpr float kLaneBeforeFence = 1.6f;
/// Cars stand this far apart along the lane; the first this far short of the gate.
constexpr float kCarSpacing = 3.0f;
constexpr float kFirstCarBeforeGate = 1.9f;
/// A runner's door: beside the car, on the yard's side.
constexpr float kDoorBesideCar = 0.95f;
/// Where the runners start: this far nearer than the lane, a little apart.
constexpr float kRunnersBeforeLane = 1.9f;
constexpr float kRunnerSpread = 0.75f;

constexpr float kWalkSpeed = 1.6f;         // metres a second
constexpr float kFirstRunnerLeaves = 0.4f;  // seconds
constexpr float kNextRunnerAfter = 0.35f;
constexpr float kClimbIn = 0.18f;           // a runner shrinks into the car in this time
constexpr float kCarWaits = 0.35f;          // after its last runner is in
constexpr float kCarsApart = 0.7f;          // a car never leaves sooner than this after the one ahead
constexpr float kAcceleration = 6.0f;       // metres a second squared
constexpr float kTopSpeed = 10.0f;          // metres a second
constexpr float kTurnRadius = 1.4f;
/// The escape ends by then whatever happens.
constexpr float kLongest = 12.0f;
/// Car positions go to the trace this often while they move.
constexpr float kTraceEvery = 0.25f;

engine::Json positionJson(const engine::Vec3& p) { return engine::Json::array({p.x, p.y, p.z}); }

/// Appends a quarter circle about `centre` from angle `a0` to `a1` (radians, in the ground plane,
/// 0 along +x and pi/2 along +z), without its first point.
void appendArc(std::vector<engine::Vec3>& route, const engine::Vec3& centre, float a0, float a1) {
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(kSteps);
        route.push_back(centre + engine::Vec3(std::cos(a), 0.0f, std::sin(a)) * kTurnRadius);
    }
}

}  // namespace

void WinVignette::load(engine::FieldReader& f) {
    f.read("NormalLevels", NormalLevels);
    f.read("HardLevels", HardLevels);
    if (f.require("Runner")) f.readTemplate("Runner", Runner);
    if (f.require("Car")) f.readTemplate("Car", Car);
    f.read("fenceZ", fenceZ);
    f.read("gateMinX", gateMinX);
    f.read("gateMaxX", gateMaxX);
    f.read("roadZ", roadZ);
}

void WinVignette::start() {
    engine::Runtime& rt = runtime();
    const bool easy = rt.settings().getString(SettingsKeys::kMode, "") == "EASY";
    const std::vector<std::string>& set = easy ? NormalLevels : HardLevels;
    // The game stores the index of the level after the one won.
    int32_t runners = 1;
    if (!set.empty()) {
        const int32_t next = rt.settings().getInt(SettingsKeys::kLevel, 0);
        const int32_t won = std::clamp(next - 1, 0, int32_t(set.size()) - 1);
        wonLevel_ = set[size_t(won)];
        if (engine::TemplateRef level = rt.loadTemplate(wonLevel_)) {
            for (const engine::Json& child : level->object.value("children", engine::Json::array()))
                if (child.is_object() && child.value("name", "") == "Prisoners")
                    runners = int32_t(child.value("children", engine::Json::array()).size());
            placeTheme(level);
        }
    }
    runners = std::max(runners, 0);
    // One car for a lone runner, else the yard's two, and a third for a bigger group.
    placeCars(runners <= 1 ? 1 : std::clamp((runners + kSeatsPerCar - 1) / kSeatsPerCar, 2, kMaxCars));
    placeRunners(runners);
    if (rt.trace().enabled())
        rt.trace().emit("vignette", {{"level", wonLevel_}, {"runners", runnerCount()}, {"cars", carCount()}});
    traceCars(0.0f);
    startRoutine(play());
}

void WinVignette::placeTheme(const engine::TemplateRef& level) {
    for (const engine::Json& child : level->object.value("children", engine::Json::array())) {
        if (!child.is_object() || child.value("name", "") != "Theme") continue;
        auto theme = std::make_shared<engine::TemplateData>();
        theme->object = child;
        theme->localTemplates = level->localTemplates;
        theme->source = level->source;
        theme->name = "Theme";
        runtime().instantiate(theme, &object());
        return;
    }
}

void WinVignette::placeCars(int cars) {
    engine::Runtime& rt = runtime();
    const float lane = fenceZ - kLaneBeforeFence;
    const float gate = (gateMinX + gateMaxX) * 0.5f;
    for (int k = 0; k < cars; ++k) {
        Drive d;
        const engine::Vec3 park(gateMinX - kFirstCarBeforeGate - kCarSpacing * float(k), 0.0f, lane);
        // Along the lane to the gate, a left turn out through it, a right turn onto the road, and
        // off along the road out of sight.
        d.route = {park, {gate - kTurnRadius, 0.0f, lane}};
        appendArc(d.route, {gate - kTurnRadius, 0.0f, lane + kTurnRadius}, -float(M_PI) / 2, 0.0f);
        d.route.push_back({gate, 0.0f, roadZ - kTurnRadius});
        appendArc(d.route, {gate + kTurnRadius, 0.0f, roadZ - kTurnRadius}, float(M_PI), float(M_PI) / 2);
        d.route.push_back({kOutOfSightX + 2.0f, 0.0f, roadZ});
        d.along.push_back(0.0f);
        for (size_t i = 1; i < d.route.size(); ++i) d.along.push_back(d.along.back() + glm::distance(d.route[i - 1], d.route[i]));
        engine::Object* car = rt.instantiate(Car, park, engine::lookRotation({1, 0, 0}), &object());
        if (car) car->setName("Getaway Car " + std::to_string(k + 1));
        d.object = car;
        cars_.push_back(std::move(d));
    }
}

void WinVignette::placeRunners(int runners) {
    engine::Runtime& rt = runtime();
    const int cars = std::max(1, carCount());
    for (int i = 0; i < runners; ++i) {
        Walker w;
        w.car = i % cars;
        const int seat = i / cars;
        const engine::Vec3 car = cars_.empty() ? engine::Vec3(0.0f) : cars_[size_t(w.car)].route.front();
        w.to = car + engine::Vec3(-0.25f + 0.35f * float(seat), 0.0f, -kDoorBesideCar);
        w.from = engine::Vec3(car.x + kRunnerSpread * (float(seat) - 0.5f), 0.0f,
                              car.z - kRunnersBeforeLane - 0.3f * float(seat));
        w.leaves = kFirstRunnerLeaves + kNextRunnerAfter * float(i);
        engine::Object* o = rt.instantiate(Runner, w.from, engine::lookRotation(w.to - w.from), &object());
        if (o) o->setName("Runner " + std::to_string(i + 1));
        w.object = o;
        runners_.push_back(std::move(w));
    }
}

engine::Routine WinVignette::play() {
    const double began = runtime().time().time;
    float lastTrace = 0.0f;
    while (!finished_) {
        co_await engine::NextFrame{};
        const float t = float(runtime().time().time - began);
        step(t);
        if (t - lastTrace >= kTraceEvery || finished_) {
            traceCars(t);
            lastTrace = t;
        }
    }
}

void WinVignette::step(float t) {
    // The runners walk to their doors and climb in.
    std::vector<float>& lastIn = lastIn_;
    std::vector<uint8_t>& allIn = allIn_;
    lastIn.assign(cars_.size(), 0.0f);  // sized once: a frame of the escape allocates nothing
    allIn.assign(cars_.size(), 1);
    for (Walker& w : runners_) {
        engine::Object* o = w.object.get();
        const float walk = glm::distance(w.from, w.to) / kWalkSpeed;
        const float arrives = w.leaves + walk;
        const size_t car = size_t(w.car) < cars_.size() ? size_t(w.car) : 0;
        if (t < arrives + kClimbIn) {
            if (car < allIn.size()) allIn[car] = 0;
        } else if (car < lastIn.size()) {
            lastIn[car] = std::max(lastIn[car], arrives + kClimbIn);
        }
        if (!o || w.boarded) continue;
        if (t <= w.leaves) continue;
        if (t < arrives) {
            o->setPosition(w.from + (w.to - w.from) * ((t - w.leaves) / walk));
        } else if (t < arrives + kClimbIn) {
            o->setPosition(w.to);
            o->setLocalScale(engine::Vec3(1.0f - (t - arrives) / kClimbIn));
        } else {
            o->setActive(false);
            w.boarded = true;
        }
    }
    // Each car leaves once its runners are in, a moment after the car ahead.
    bool allGone = true;
    for (size_t k = 0; k < cars_.size(); ++k) {
        Drive& d = cars_[k];
        if (d.leaves < 0.0f && allIn[k] != 0) {
            float leaves = lastIn[k] + kCarWaits;
            if (k > 0 && cars_[k - 1].leaves >= 0.0f) leaves = std::max(leaves, cars_[k - 1].leaves + kCarsApart);
            if (k == 0 || cars_[k - 1].leaves >= 0.0f) d.leaves = leaves;
        }
        if (d.gone) continue;
        allGone = false;
        engine::Object* o = d.object.get();
        if (!o || d.leaves < 0.0f || t <= d.leaves) continue;
        const float driving = t - d.leaves;
        const float reachTop = kTopSpeed / kAcceleration;
        const float s = driving < reachTop ? 0.5f * kAcceleration * driving * driving
                                           : 0.5f * kTopSpeed * reachTop + kTopSpeed * (driving - reachTop);
        engine::Vec3 heading;
        const engine::Vec3 p = pointAlong(d, s, &heading);
        o->setPosition(p);
        o->setRotation(engine::lookRotation(heading));
        if (p.x > kOutOfSightX) {
            o->setActive(false);
            d.gone = true;
        }
    }
    if (allGone || t >= kLongest) finished_ = true;
}

engine::Vec3 WinVignette::pointAlong(const Drive& d, float s, engine::Vec3* heading) {
    for (size_t i = 1; i < d.route.size(); ++i) {
        if (s > d.along[i] && i + 1 < d.route.size()) continue;
        const float span = d.along[i] - d.along[i - 1];
        const float f = span > 0.0f ? std::clamp((s - d.along[i - 1]) / span, 0.0f, 1.0f) : 1.0f;
        if (heading) *heading = d.route[i] - d.route[i - 1];
        return d.route[i - 1] + (d.route[i] - d.route[i - 1]) * f;
    }
    if (heading) *heading = engine::Vec3(1, 0, 0);
    return d.route.empty() ? engine::Vec3(0.0f) : d.route.front();
}

void WinVignette::traceCars(float t) const {
    engine::Trace& trace = runtime().trace();
    if (!trace.enabled()) return;
    for (size_t k = 0; k < cars_.size(); ++k) {
        const engine::Object* o = cars_[k].object.get();
        if (!o) continue;
        const engine::Vec3 p = o->position();
        trace.emit("vignette car", {{"car", int(k + 1)},
                                    {"since", t},
                                    {"position", positionJson(p)},
                                    {"inYard", p.z < fenceZ && !cars_[k].gone},
                                    {"shown", o->activeSelf()}});
    }
}
