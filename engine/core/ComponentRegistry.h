#pragma once
// Maps the component names used by data files to types, and names to button handlers.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Handler = std::function<void(Component&)>;

    template <class T>
    void add(const std::string& name) {
        factories_[name] = [name] {
            auto c = std::make_unique<T>();
            c->typeName_ = name;
            return std::unique_ptr<Component>(std::move(c));
        };
    }
    /// A public operation without arguments that buttons of the data may call.
    template <class T>
    void handler(const std::string& type, const std::string& name, void (T::*fn)()) {
        handlers_[type + "." + name] = [fn](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) (t->*fn)();
        };
    }

    bool has(const std::string& name) const { return factories_.count(name) != 0; }
    /// A new component of the named type, or null when no such type is registered.
    std::unique_ptr<Component> create(const std::string& name) const;
    /// Stamps a component made in code with its registry name (so handlers can find it).
    static void stamp(Component& c, const std::string& name) { c.typeName_ = name; }
    bool hasHandler(const std::string& type, const std::string& name) const {
        return handlers_.count(type + "." + name) != 0;
    }
    /// Calls the named handler; false when the component's type has no such handler.
    bool invoke(Component& target, const std::string& handlerName) const;

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, Handler> handlers_;
};

}  // namespace engine
