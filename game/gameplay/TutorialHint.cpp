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
#include "game/gameplay/PathCreator.h"

namespace {

/// Ground lift of the strip, metres: above the yard's paint, below the drawn path.
constexpr float kTrailLift = 0.03f;
/// How much of the pad and the bay the strip leaves free at its ends, metres.
constexpr float kTrailInset = 0.6f;

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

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
    engine::Object* start = rt.findWithTag("Stay");
    if (!start) return;
    pad_ = start->position();
    float best = std::numeric_limits<float>::max();
    for (engine::Object* bay : rt.findAllWithTag("park")) {
        const float d = glm::length(bay->position() - pad_);
        if (bay->activeInHierarchy() && d < best) {
            best = d;
            bay_ = bay->position();
        }
    }
    found_ = best < std::numeric_limits<float>::max();
    if (!found_) return;
    if (engine::Object* t = Trail.get())
        if (auto* line = t->getComponent<engine::LineRenderer>()) {
            const engine::Vec3 a(pad_.x, kTrailLift, pad_.z), b(bay_.x, kTrailLift, bay_.z);
            const float length = glm::length(b - a);
            const engine::Vec3 dir = length > 0.0f ? (b - a) / length : engine::Vec3(0, 0, 1);
            const float inset = std::min(kTrailInset, length * 0.25f);
            line->useWorldSpace = true;
            line->points = {a + dir * inset, b - dir * inset};
            // One arrow a metre.
            line->material().setTextureScale("_MainTex", engine::Vec2(std::max(1.0f, std::round(length - 2 * inset)), 1.0f));
        }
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
    const engine::Vec3 world = pad_ + (bay_ - pad_) * smooth(t);
    const engine::Vec3 screen = camera->worldToScreenPoint(world);
    // The finger's parent fills the canvas, so canvas units count from the canvas's corner.
    finger->anchor = engine::Vec2(0.0f);
    finger->position = (engine::Vec2(screen) - canvas->screenRect().min) / k;
}
