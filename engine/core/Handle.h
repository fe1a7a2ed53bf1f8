#pragma once
// Weak references to objects and components: a handle reads empty once its target is destroyed.
#include <memory>
#include <type_traits>

namespace engine {

/// The liveness flag shared by a target and every handle to it; outlives the target.
struct LifeAnchor {
    bool alive = true;
};

/// Something handles can point at: objects and components.
class Anchored {
public:
    Anchored() : anchor_(std::make_shared<LifeAnchor>()) {}
    Anchored(const Anchored&) = delete;
    Anchored& operator=(const Anchored&) = delete;
    virtual ~Anchored() { anchor_->alive = false; }

    /// False from the moment the target is destroyed (at the end of the frame that asked for it).
    bool alive() const { return anchor_->alive; }
    const std::shared_ptr<LifeAnchor>& lifeAnchor() const { return anchor_; }

protected:
    void markDead() { anchor_->alive = false; }

private:
    std::shared_ptr<LifeAnchor> anchor_;
};

/// A weak handle: `get()` is null once the target has been destroyed.
/// @warning A raw pointer taken from `get()` is for use within one call only.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) anchor_ = target->lifeAnchor();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const { return (anchor_ && anchor_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<LifeAnchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
