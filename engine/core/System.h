#pragma once
// Engine services that take part in the frame (physics, tweens, UI, audio, drawing).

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
    /// Drawing; not called in headless runs.
    virtual void onRender(Runtime&) {}
    /// Just before an object is deleted (also for every object of a replaced scene).
    virtual void onObjectDestroyed(Object&) {}
    /// After a new scene has replaced the old one.
    virtual void onSceneLoaded(Runtime&) {}
};

}  // namespace engine
