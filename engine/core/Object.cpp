/*
 * Keeps a tree of named objects with local transforms, derived world transforms and owned
 * components. World values are computed on demand by walking up the parents, while the effective
 * active state is cached and pushed down to the children on a change. Switching activity or parent
 * updates that cache first, then has the runtime awake or deactivate the subtree, but only if the
 * effective state flipped.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

Object::Object(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Object::~Object() {
    markDead();
    for (auto& c : components_) c->markDead();
}

// Updates the flags only: unlike setActive, it neither traces nor tells the runtime to awake or
// deactivate anything.
void Object::setActiveBeforeAwake(bool active) {
    if (activeSelf_ != active) ScreenChanges::note();
    activeSelf_ = active;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    ScreenChanges::note();
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // Under an inactive parent only the object's own flag changes, so there is nothing to trace,
    // awake or deactivate.
    if (wasActive == activeInHierarchy_) return;
    runtime_->trace().emit(active ? "show" : "hide", {{"object", name_}});
    if (activeInHierarchy_) runtime_->awakeTree(this);
    else runtime_->objectDeactivated(*this);
}

// Each child's own flag is left alone, so a child hidden by itself stays hidden when its parent is
// shown again.
void Object::refreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (Object* c : children_) c->refreshActiveInHierarchy(activeInHierarchy_);
}

void Object::detachChild(Object* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    ScreenChanges::note();
    // Read before relinking, because these getters go through parent_.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) parent_->detachChild(this);
    else runtime_->roots_.erase(std::remove(runtime_->roots_.begin(), runtime_->roots_.end(), this), runtime_->roots_.end());
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else runtime_->roots_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local 0.5; the floor prevents division by
        // zero.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        setLocalScale(worldScale / glm::max(ps, Vec3(1e-6f)));
    }
    const bool was = activeInHierarchy_;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    // Comes last, so components awakened here find the new parent and pose in place.
    if (was && !activeInHierarchy_) runtime_->objectDeactivated(*this);
    else if (!was && activeInHierarchy_) runtime_->awakeTree(this);
}

// Matches one name per level, without backtracking: for "a/b" with two children "a", only the
// first is searched for "b". An empty path gives null.
Object* Object::findChild(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : at->children_)
            if (c->name_ == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Object*>(at);
}

Object* Object::findInHierarchy(std::string_view name) {
    if (name_ == name) return this;
    for (Object* c : children_)
        if (Object* f = c->findInHierarchy(name)) return f;
    return nullptr;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Scale applies first, then rotation, then translation.
Mat4 Object::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    m = glm::scale(m, localScale_);
    return m;
}

Mat4 Object::worldMatrix() const { return parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix(); }

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
    return Vec3(parent_->worldMatrix() * Vec4(localPosition_, 1.0f));
}

void Object::setPosition(const Vec3& world) {
    setLocalPosition(parent_ ? Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(world, 1.0f)) : world);
}

Quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Object::setRotation(const Quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vec3 Object::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Object::lookAt(const Vec3& target, const Vec3& up) { setRotation(lookRotation(target - position(), up)); }

Component* Object::attachUnawoken(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    attach(std::move(component), false);
    return raw;
}

void Object::attach(std::unique_ptr<Component> component, bool awakeNow) {
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    ScreenChanges::note();
    runtime_->registerComponent(raw);
    if (awakeNow && activeInHierarchy_ && !awakeDeferred_) {
        raw->awoken_ = true;
        raw->awake();
        // awake() may have disabled the component, hidden the object or already led to onEnable,
        // so all three are checked afterwards.
        if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->onEnable();
        }
    }
}

}  // namespace engine
