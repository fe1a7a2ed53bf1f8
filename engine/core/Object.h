#pragma once
// Scene objects: name, tag, layer, active flags, ordered children, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/ScreenChanges.h"

namespace engine {

class Component;
class Runtime;

/// Layers are small integers; the engine reserves one that rays never hit.
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kUiLayer = 5;

class Object final : public Anchored {
public:
    /// Objects are made by the runtime (`Runtime::createObject`, templates, scene loads).
    Object(Runtime& runtime, std::string name);
    ~Object() override;

    Runtime& runtime() const { return *runtime_; }

    // --- identity --------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // --- activation ------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    /// True when this object and all its ancestors are active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off; components get their activation / deactivation steps,
    /// and routines of components that go inactive end at once.
    void setActive(bool active);
    /// True once destruction was requested; the object stays usable until the end of the frame.
    /// Sets the flag without any lifecycle step; for builders, before the tree's creation steps.
    void setActiveBeforeAwake(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    // --- hierarchy -------------------------------------------------------
    Object* parent() const { return parent_; }
    /// Reparents; with `keepWorld` the world position, rotation and scale are kept.
    void setParent(Object* parent, bool keepWorld = false);
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Object*>& children() const { return children_; }
    /// A descendant by a path of names separated by '/', e.g. "Panel/Title"; null when absent.
    Object* findChild(std::string_view path) const;
    /// This object or the first descendant (depth first) with the name.
    Object* findInHierarchy(std::string_view name);
    Object* root();

    // --- transform -------------------------------------------------------
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        if (p != localPosition_) ScreenChanges::note();
        localPosition_ = p;
    }
    void setLocalRotation(const Quat& q) {
        if (q != localRotation_) ScreenChanges::note();
        localRotation_ = q;
    }
    void setLocalScale(const Vec3& s) {
        if (s != localScale_) ScreenChanges::note();
        localScale_ = s;
    }

    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    /// Product of the scales up the hierarchy (no shear).
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * kForward; }
    /// Turns the forward axis towards `target`, with `up` kept as up.
    void lookAt(const Vec3& target, const Vec3& up = kWorldUp);

    // --- components ------------------------------------------------------
    /// Adds a component; its creation step runs now if the object is active in the hierarchy,
    /// else at its first activation.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned), true);
        return raw;
    }
    /// Adds without running the creation step; the loader calls `Runtime::awakeTree` afterwards.
    Component* attachUnawoken(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (Object* c : children_)
            if (includeInactive || c->activeSelf())
                if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Object* c : children_)
            if (includeInactive || c->activeSelf()) c->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Survives scene switches (only for objects at the top of the hierarchy).
    bool keptAcrossScenes() const { return kept_; }

private:
    friend class Runtime;
    void attach(std::unique_ptr<Component> component, bool awakeNow);
    void refreshActiveInHierarchy(bool parentActive);
    void detachChild(Object* child);

    Runtime* runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = kDefaultLayer;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool kept_ = false;
    bool awakeDeferred_ = false;  ///< made with awake = false: components wait for `awakeTree`
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    std::vector<std::unique_ptr<Component>> components_;
};

using ObjectHandle = Handle<Object>;

}  // namespace engine
