#pragma once
// A notification without arguments that other components subscribe to by target and operation.
// It starts with one handler that does nothing, so invoking it never finds it empty; handlers run
// in the order they were added.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"

class Notification {
public:
    Notification() { entries_.push_back(std::make_shared<Empty>()); }

    template <class T>
    void add(T* target, void (T::*operation)()) {
        entries_.push_back(std::make_shared<Member<T>>(target, operation));
    }
    /// Removes the most recently added handler with this target and operation (one only).
    template <class T>
    void remove(T* target, void (T::*operation)()) {
        for (size_t i = entries_.size(); i-- > 0;) {
            auto* m = dynamic_cast<Member<T>*>(entries_[i].get());
            if (m && m->target.get() == target && m->operation == operation) {
                entries_.erase(entries_.begin() + long(i));
                return;
            }
        }
    }
    /// Calls every handler; a handler whose target is gone is skipped. Handlers added or removed
    /// during the call take effect at the next one.
    void invoke() {
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& e : snapshot) e->call();
    }
    /// Handlers currently attached, the empty default included.
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        virtual ~Entry() = default;
        virtual void call() = 0;
    };
    struct Empty : Entry {
        void call() override {}
    };
    template <class T>
    struct Member : Entry {
        Member(T* t, void (T::*op)()) : target(t), operation(op) {}
        void call() override {
            if (T* t = target.get()) (t->*operation)();
        }
        engine::Handle<T> target;
        void (T::*operation)();
    };

    std::vector<std::shared_ptr<Entry>> entries_;
};
