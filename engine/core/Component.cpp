/*
 * Pairs onEnable with onDisable as a component is switched, passes routine calls to its runtime,
 * and lets a handle watch or end a routine without keeping it alive.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

Runtime& Component::runtime() const { return object_->runtime(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    ScreenChanges::note();
    enabled_ = enabled;
    // The new flag is kept, but no hook runs while the object is inactive or the component has not
    // awoken.
    if (!object_ || !object_->activeInHierarchy() || !awoken_) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        onEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine routine) { return runtime().startRoutine(*this, std::move(routine)); }

void Component::stopAllRoutines() { runtime().stopRoutinesOf(*this); }

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void RoutineHandle::stop() {
    // Only marks the routine finished; an expired handle does nothing.
    if (auto s = state_.lock()) s->finished = true;
}

}  // namespace engine
