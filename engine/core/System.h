#pragma once
// Engine services that take part in the frame (physics, tweens, UI, audio, drawing).
#include "engine/core/Time.h"

namespace engine {

class Runtime;
class Object;

class System {
public:
    virtual ~System() = default;
    /// After the frame's input is known, before start steps (the UI claims presses here).
    virtual void onInput(Runtime&) {}
    /// Inside each fixed step, after the components' fixed steps (physics steps and reports here).
    virtual void onFixedStep(Runtime&, double dt) {}
    /// After routines have resumed (tweens advance here).
    virtual void onLateUpdate(Runtime&) {}
    /// Drawing; called only in frames that are drawn (never headless).
    virtual void onRender(Runtime&) {}
    /// Just before an object is deleted (also for every object of a replaced scene).
    virtual void onObjectDestroyed(Object&) {}
    /// After a new scene has replaced the old one.
    virtual void onSceneLoaded(Runtime&) {}

    /// True while something this system owns changes by itself, frame after frame, without input
    /// (a tween running, a body awake): the frame loop then keeps running and drawing frames.
    virtual bool changing(const Runtime&) const { return false; }
    /// Game time at which this system next needs a frame (a callback falls due, a caret blinks);
    /// kNever when nothing waits. Asked only while nothing is `changing`.
    virtual double nextDeadline(const Runtime&) const { return kNever; }
    /// The app went to the background (true: window minimised or out of focus) or came back.
    virtual void onAppPause(Runtime&, bool paused) {}
};

}  // namespace engine
