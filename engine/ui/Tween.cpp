/*
 * Animates scale, position and panel colour by keeping a list of running tweens that is advanced
 * once per late update. The static Tween calls find the TweenSystem through the target's runtime
 * and hand over to `start`, which records the current value as the starting point. Each step turns
 * elapsed time into curve progress with `evaluate` and writes the blended value back. Ended tweens
 * are only marked done at first and leave the list after the loop, so indices stay valid while
 * completion actions run.
 */
#include "engine/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Panel.h"

namespace engine {

namespace {

constexpr float kBackOvershoot = 1.70158f;

// Four parabolas with their low points at 0, 0.75, 0.9375 and 0.984375, each meeting the next at
// 1. For t = 0.5 the second applies: t becomes about -0.045 and the result is 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

TweenId startOn(Object& target, TweenSystem::Property p, Vec4 to, float duration, Ease ease,
                std::function<void()> onComplete, Panel* panel) {
    Runtime& rt = target.runtime();
    TweenSystem* s = rt.system<TweenSystem>();
    // Without the system the call logs an error and returns 0, an id no tween gets because
    // numbering starts at 1; `onComplete` is then not called.
    if (!s) {
        rt.log().error("tween on '" + target.name() + "': the UI module is not installed; nothing animates");
        return 0;
    }
    return s->start(target, p, to, duration, ease, std::move(onComplete), panel);
}

}  // namespace

// Time is clamped but the result is not: the back and elastic curves leave 0..1 on the way, so the
// written values can pass the start or the target.
float evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are exact for every curve, whatever the rounding of the formulas.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    constexpr float s = kBackOvershoot;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return 1.0f + u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            // The second half is the first one mirrored: t = 0.75 gives u = -0.5 and 1 - 0.125 / 2
            // = 0.9375.
            const float u = 2.0f * t - 2.0f;
            return 1.0f + u * u * u / 2.0f;
        }
        // Dips below 0 before rising: t = 0.5 gives about 0.338 - 0.425 = -0.088.
        case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        // At t = 0 this formula would give 2^-10, about 0.001, so the early return above is what
        // makes the start exact.
        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::OutElastic: {
            constexpr float c = 2.0f * std::numbers::pi_v<float> / 3.0f;
            // The sine repeats every 0.3 of t while the power shrinks it; at t = 0.15 the sine is
            // 1 and the result about 1.35.
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
        }
        case Ease::OutBounce: return outBounce(t);
    }
    return t;
}

TweenId Tween::scale(Object& target, Vec3 to, float duration, Ease ease, std::function<void()> onComplete) {
    return startOn(target, TweenSystem::Property::Scale, Vec4(to, 0.0f), duration, ease, std::move(onComplete),
                   nullptr);
}

TweenId Tween::moveLocal(Object& target, Vec3 to, float duration, Ease ease, std::function<void()> onComplete) {
    return startOn(target, TweenSystem::Property::Position, Vec4(to, 0.0f), duration, ease, std::move(onComplete),
                   nullptr);
}

TweenId Tween::color(Panel& target, Color to, float duration, Ease ease, std::function<void()> onComplete) {
    return startOn(target.object(), TweenSystem::Property::Color, to, duration, ease, std::move(onComplete), &target);
}

// --- TweenSystem --------------------------------------------------------------

TweenId TweenSystem::start(Object& target, Property property, Vec4 to, float duration, Ease ease,
                           std::function<void()> onComplete, Panel* panel) {
    Running r;
    r.id = nextId_++;
    r.target = &target;
    r.panel = panel;
    r.property = property;
    r.to = to;
    // A negative duration becomes 0. Such a tween finishes on its first step, so the division by
    // `duration` in the late update is not reached with 0.
    r.duration = std::max(duration, 0.0f);
    r.ease = ease;
    r.startFrame = target.runtime().time().frame;
    r.onComplete = std::move(onComplete);
    // Must follow the target, panel and property assignments, since `read` looks at all three.
    r.from = read(r);
    tweens_.push_back(std::move(r));
    return tweens_.back().id;
}

bool TweenSystem::cancel(TweenId id) {
    // Done entries can stay in the list until the next late update ends, so a lookup by id has to
    // check `done` as well.
    for (Running& r : tweens_)
        if (r.id == id && !r.done) {
            r.done = true;
            return true;
        }
    return false;
}

bool TweenSystem::running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Running& r) { return r.id == id && !r.done; });
}

size_t TweenSystem::runningCount() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const Running& r) { return !r.done; }));
}

Vec4 TweenSystem::read(const Running& r) const {
    Object* o = r.target.get();
    if (!o) return Vec4(0.0f);
    switch (r.property) {
        case Property::Scale: return Vec4(o->localScale(), 0.0f);
        case Property::Position: return Vec4(o->localPosition(), 0.0f);
        case Property::Color: return r.panel ? r.panel->color : Vec4(0.0f);
    }
    return Vec4(0.0f);
}

// The target must still exist here; the late update checks that before it calls.
void TweenSystem::write(Running& r, Vec4 v) const {
    Object* o = r.target.get();
    switch (r.property) {
        case Property::Scale: o->setLocalScale(Vec3(v)); break;
        case Property::Position: o->setLocalPosition(Vec3(v)); break;
        case Property::Color:
            if (Panel* p = r.panel.get()) {
                if (p->color != Color(v)) ScreenChanges::note();
                p->color = v;
            }
            break;
    }
}

void TweenSystem::onLateUpdate(Runtime& rt) {
    const double dt = rt.time().deltaTime;
    const long frame = rt.time().frame;
    // Completion actions may start tweens; those join the list and take their first step next frame.
    const size_t count = tweens_.size();
    // Indexed up to a count taken beforehand, because a completion action may append tweens and
    // reallocate the vector, which would invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        // A tween started in frame 10 is skipped in frame 10 and gains its first `deltaTime` in
        // frame 11.
        if (tweens_[i].done || tweens_[i].startFrame == frame) continue;
        if (!tweens_[i].target || (tweens_[i].property == Property::Color && !tweens_[i].panel)) {
            tweens_[i].done = true;  // the target is gone: end quietly
            continue;
        }
        Running& r = tweens_[i];
        r.elapsed += dt;
        // Durations arrive as floats (0.2f is a little over 0.2): a microsecond of slack lets a
        // tween end on the frame its duration names.
        const bool finished = r.elapsed + 1e-6 >= double(r.duration);
        if (finished) {
            // The end value is written as given, not interpolated, so it is exact.
            write(r, r.to);
            // Marked before the action runs, so that the action already sees this tween as not
            // running.
            r.done = true;
            // Moved to a local so that the function being executed does not live in a list that
            // may reallocate under it.
            std::function<void()> done = std::move(r.onComplete);
            if (done) done();  // `r` may have moved: the list can grow inside
        } else {
            const float f = evaluate(r.ease, float(r.elapsed / double(r.duration)));
            write(r, r.from + (r.to - r.from) * f);
        }
    }
    // `remove_if` keeps the order of the survivors, so tweens started later go on writing later.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Running& r) { return r.done; }),
                  tweens_.end());
}

}  // namespace engine
