#pragma once
// The base of every behaviour attached to an object, with the lifecycle steps the engine drives.
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;
class Runtime;
class Collider;
class FieldReader;

class Component : public Anchored {
public:
    Component() = default;
    ~Component() override = default;

    Object& object() const { return *object_; }
    Runtime& runtime() const;

    /// Enabled components get per-frame, fixed-step and contact steps.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// The registry name of the type ("GameManager"); empty for types not in the registry.
    const std::string& typeName() const { return typeName_; }

    // --- lifecycle (all on the main thread) -------------------------------
    /// Creation: the object and its siblings exist, fields from data are bound; other objects'
    /// creation steps may not have run yet.
    virtual void awake() {}
    /// Runs every time the component becomes active (object switched on, or enabled).
    virtual void onEnable() {}
    virtual void onDisable() {}
    /// Once, before the component's first fixed step and first per-frame step.
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    /// Trigger contacts, reported after each physics step for this object's colliders.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    /// When the object (or the component) is destroyed, at the end of the frame.
    virtual void onDestroy() {}
    /// True when the app goes to the background, false when it comes back.
    virtual void onApplicationPause(bool paused) {}

    /// Binds fields from data; unknown or missing fields are reported by the reader.
    virtual void load(FieldReader& fields) {}

    // --- routines ---------------------------------------------------------
    /// Starts a routine owned by this component: it runs now up to its first wait, and ends
    /// without further steps when the object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopAllRoutines();

private:
    friend class Object;
    friend class Runtime;
    friend class ComponentRegistry;
    Object* object_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

}  // namespace engine
