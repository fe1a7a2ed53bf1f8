/*
 * Looks up factories and handlers by text key. A handler's key joins type and name, so a component
 * stamped "Door" and the handler "open" give "Door.open".
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::invoke(Component& target, const std::string& handlerName) const {
    auto it = handlers_.find(target.typeName() + "." + handlerName);
    if (it == handlers_.end()) return false;
    it->second(target);
    return true;
}

}  // namespace engine
