#include "game/gameplay/TutorialHint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/gameplay/HintRoute.h"
#include "game/gameplay/PathCreator.h"

namespace {

/// Ground lift of the strip, metres: above the yard's paint, below the drawn path.
constexpr float kTrailLift = 0.03f;
/// How much of the pad and the bay the strip leaves free at its ends, metres.
constexpr float kTrailInset = 0.6f;

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float pathLength(const std::vector<engine::Vec3>& points) {
    float sum = 0.0f;
    for (size_t k = 1; k < points.size(); ++k) sum += glm::length(points[k] - points[k - 1]);
    return sum;
}

/// The polyline with `inset` of its length cut off at each end.
std::vector<engine::Vec3> trimmed(const std::vector<engine::Vec3>& points, float inset) {
    auto cutFront = [](std::vector<engine::Vec3> p, float cut) {
        while (p.size() > 2 && cut > 0.0f) {
            const float leg = glm::length(p[1] - p[0]);
            if (leg > cut) break;
            cut -= leg;
            p.erase(p.begin());
        }
        const float leg = glm::length(p[1] - p[0]);
        if (leg > 0.0f) p[0] += (p[1] - p[0]) * std::min(1.0f, cut / leg);
        return p;
    };
    if (points.size() < 2) return points;
    std::vector<engine::Vec3> out = cutFront(points, inset);
    std::reverse(out.begin(), out.end());
    out = cutFront(out, inset);
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

void TutorialHint::load(engine::FieldReader& f) {
    f.readComponent("Finger", Finger);
    f.readObject("Trail", Trail);
    f.read("strokeTime", strokeTime);
}

bool TutorialHint::endpoints(engine::Vec3& pad, engine::Vec3& bay) const {
    if (!found_) return false;
    pad = pad_;
    bay = bay_;
    return true;
}

void TutorialHint::findEndpoints() {
    engine::Runtime& rt = runtime();
    route_.clear();
    // The level's own winning route, when it carries one.
    if (const HintRoute* baked = rt.findComponent<HintRoute>(); baked && baked->points.size() >= 2) {
        route_ = baked->points;
    } else {
        engine::Object* start = rt.findWithTag("Stay");
        if (!start) return;
        const engine::Vec3 pad = start->position();
        float best = std::numeric_limits<float>::max();
        engine::Vec3 nearest(0.0f);
        for (engine::Object* bay : rt.findAllWithTag("park")) {
            const float d = glm::length(bay->position() - pad);
            if (bay->activeInHierarchy() && d < best) {
                best = d;
                nearest = bay->position();
            }
        }
        if (best == std::numeric_limits<float>::max()) return;
        route_ = {pad, nearest};
    }
    found_ = true;
    pad_ = route_.front();
    bay_ = route_.back();
    if (engine::Object* t = Trail.get())
        if (auto* line = t->getComponent<engine::LineRenderer>()) {
            std::vector<engine::Vec3> strip;
            for (const engine::Vec3& p : route_) strip.emplace_back(p.x, kTrailLift, p.z);
            const float length = pathLength(strip);
            // The strip leaves the pad and the bay free at its ends.
            const float inset = std::min(kTrailInset, length * 0.25f);
            line->useWorldSpace = true;
            line->points = trimmed(strip, inset);
            // One arrow a metre.
            line->material().setTextureScale("_MainTex", engine::Vec2(std::max(1.0f, std::round(length - 2 * inset)), 1.0f));
        }
}

engine::Vec3 TutorialHint::pointAlong(float fraction) const {
    if (route_.empty()) return pad_;
    float left = std::clamp(fraction, 0.0f, 1.0f) * pathLength(route_);
    for (size_t k = 1; k < route_.size(); ++k) {
        const float leg = glm::length(route_[k] - route_[k - 1]);
        if (left <= leg && leg > 0.0f) return route_[k - 1] + (route_[k] - route_[k - 1]) * (left / leg);
        left -= leg;
    }
    return route_.back();
}

void TutorialHint::onEnable() {
    clock_ = 0.0f;
    found_ = false;
    if (engine::Object* t = Trail.get()) t->setActive(true);
}

void TutorialHint::onDisable() {
    if (engine::Object* t = Trail.get()) t->setActive(false);
}

void TutorialHint::update() {
    if (!found_) findEndpoints();
    const PathCreator* path = PathCreator::instance.get();
    const bool stepAside = !found_ || (path && (path->Ready || path->candraw));
    if (engine::Object* t = Trail.get(); t && t->activeSelf() == stepAside) t->setActive(!stepAside);
    if (engine::UiRect* f = Finger.get(); f && f->object().activeSelf() == stepAside) f->object().setActive(!stepAside);
    if (stepAside) return;
    clock_ += float(runtime().time().deltaTime);
    // The arrows flow from the pad towards the bay, a metre and a half a second.
    if (engine::Object* t = Trail.get())
        if (auto* line = t->getComponent<engine::LineRenderer>())
            line->material().setTextureOffset("_MainTex", engine::Vec2(-1.5f * clock_, 0.0f));
    place();
}

void TutorialHint::place() {
    engine::UiRect* finger = Finger.get();
    engine::Camera* camera = engine::Camera::main(runtime());
    if (!finger || !camera) return;
    const engine::Canvas* canvas = engine::canvasOf(finger->object());
    const float k = canvas ? canvas->pixelsPerUnit() : 0.0f;
    if (k <= 0.0f) return;
    // Press on the pad, slide to the bay, lift, and start again after a short rest.
    const float period = std::max(0.2f, strokeTime) * 1.4f;
    const float t = std::min(1.0f, std::fmod(clock_, period) / std::max(0.2f, strokeTime));
    const engine::Vec3 world = pointAlong(smooth(t));
    const engine::Vec3 screen = camera->worldToScreenPoint(world);
    // The finger's parent fills the canvas, so canvas units count from the canvas's corner.
    finger->anchor = engine::Vec2(0.0f);
    finger->position = (engine::Vec2(screen) - canvas->screenRect().min) / k;
}
