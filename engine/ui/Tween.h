#pragma once
// Tweens: a transform's scale (or position, or a panel's colour) animated towards a target over
// game time with an ease curve.
//
// A tween starts from the value its target has when it is started, and takes its first step in
// the frame after it was started, so it reaches its end exactly `duration` seconds of game time
// after the frame that started it. Tweens are advanced by the TweenSystem after routines resume.
// Several tweens may run on one target: none cancels another, and the one started later writes
// later within a frame. A tween whose target is destroyed ends without its completion action.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class Object;
class Panel;

/// The standard (Penner) ease curves. Every curve gives 0 at t = 0 and exactly 1 at t = 1.
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack,      ///< overshoot s = 1.70158
    InExpo, OutExpo,
    OutElastic, OutBounce,
};

/// Progress of the curve at normalised time t (clamped to 0..1).
float evaluate(Ease ease, float t);

using TweenId = uint64_t;

class Tween {
public:
    /// Animates `target`'s local scale to `to` over `duration` seconds of game time.
    static TweenId scale(Object& target, Vec3 to, float duration, Ease ease, std::function<void()> onComplete = {});
    /// Animates `target`'s local position.
    static TweenId moveLocal(Object& target, Vec3 to, float duration, Ease ease,
                             std::function<void()> onComplete = {});
    /// Animates a panel's colour (all four channels).
    static TweenId color(Panel& target, Color to, float duration, Ease ease, std::function<void()> onComplete = {});
};

class TweenSystem : public System {
public:
    enum class Property { Scale, Position, Color };

    TweenId start(Object& target, Property property, Vec4 to, float duration, Ease ease,
                  std::function<void()> onComplete, Panel* panel = nullptr);
    /// Ends a tween where it is, without its completion action; false when it is not running.
    bool cancel(TweenId id);
    bool running(TweenId id) const;
    size_t runningCount() const;

    void onLateUpdate(Runtime& rt) override;
    /// True while any tween runs.
    bool changing(const Runtime&) const override { return !tweens_.empty(); }

private:
    struct Running {
        TweenId id = 0;
        ObjectHandle target;
        Handle<Panel> panel;
        Property property = Property::Scale;
        Vec4 from{0}, to{0};
        double elapsed = 0;
        float duration = 0;
        Ease ease = Ease::Linear;
        long startFrame = 0;
        bool done = false;
        std::function<void()> onComplete;
    };
    Vec4 read(const Running& r) const;
    void write(Running& r, Vec4 value) const;

    std::vector<Running> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace engine
