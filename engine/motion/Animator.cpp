/*
 * Stores named float parameters and uses one of them, "MoveSpeed", to bob a child object as a
 * walker moves. Other code writes the parameter through Animator::setFloat, and WalkBob reads it
 * on every update. WalkBob::start must run first, since it finds both the animator and the target
 * and records the rest height.
 */
#include "engine/motion/WaypointPath.h"

#include <cmath>
#include <numbers>

#include "engine/core/StableMath.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

// --- Animator -----------------------------------------------------------------------------------

void Animator::setFloat(const std::string& name, float v) {
    for (auto& [key, value] : floats_)
        if (key == name) {
            value = v;
            return;
        }
    floats_.emplace_back(name, v);
}

float Animator::getFloat(const std::string& name) const {
    for (const auto& [key, value] : floats_)
        if (key == name) return value;
    // An unset name reads as 0, so a walker whose speed was never set stands still.
    return 0.0f;
}

void Animator::load(FieldReader& f) {
    const Json& params = f.raw("parameters");
    if (params.is_null()) return;
    if (!params.is_object()) {
        f.report("parameters", "expected an object of names to numbers");
        return;
    }
    for (auto it = params.begin(); it != params.end(); ++it) {
        float value = 0.0f;
        if (!jsonFloat(it.value(), value)) {
            f.report("parameters", "parameter '" + it.key() + "' is not a number in range");
            // Only the bad parameter is skipped; the rest still load.
            continue;
        }
        setFloat(it.key(), value);
    }
}

// --- WalkBob ------------------------------------------------------------------------------------

void WalkBob::load(FieldReader& f) {
    f.read("target", targetName_);
    f.read("height", height);
    f.read("rate", rate);
}

void WalkBob::start() {
    Animator* a = object().getComponent<Animator>();
    // The animator may sit on this object or its direct parent; without one the speed counts as 0
    // and the target stays at rest.
    if (!a && object().parent()) a = object().parent()->getComponent<Animator>();
    animator_ = a;
    Object* t = targetName_.empty() ? object().child(0) : object().findChild(targetName_);
    if (!t) {
        runtime().log().error("WalkBob on '" + object().name() + "': no " +
                              (targetName_.empty() ? std::string("child") : "child '" + targetName_ + "'") +
                              " to bob");
        return;
    }
    target_ = t;
    // Heights are measured from this one reading, so the bob does not drift. update writes the
    // height back each time, overriding changes made to the target's local y elsewhere.
    baseY_ = t->localPosition().y;
}

void WalkBob::update() {
    static const std::string kMoveSpeed = "MoveSpeed";
    Object* t = target_.get();
    if (!t) return;
    Animator* a = animator_.get();
    const float moveSpeed = a ? a->getFloat(kMoveSpeed) : 0.0f;
    Vec3 p = t->localPosition();
    if (moveSpeed > 0.0f) {
        // Half a sine wave is one hop, so the phase wraps at pi and the sine does not go negative.
        // The target makes rate * moveSpeed hops a second: rate 2 at speed 1.5 gives 3.
        phase_ = std::fmod(phase_ + float(runtime().time().deltaTime) * rate * moveSpeed * std::numbers::pi_v<float>,
                           std::numbers::pi_v<float>);
        p.y = baseY_ + height * stable::sin(phase_);
    } else {
        // Stopping drops the target to its rest height at once, and the next walk begins with a
        // full hop.
        phase_ = 0.0f;
        p.y = baseY_;
    }
    t->setLocalPosition(p);
}

}  // namespace engine
