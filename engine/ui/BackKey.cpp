/*
 * Reads each back key's priority and actions, and on a press gathers the keys under active roots,
 * picks one by priority and runs its actions.
 */
#include "engine/ui/BackKey.h"

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

void BackKey::load(FieldReader& f) {
    f.read("priority", priority);
    readClickActions(f, "onBack", onBack, *this);
}

bool pressBack(Runtime& rt) {
    std::vector<BackKey*> keys;
    for (Object* root : rt.roots())
        if (root->activeInHierarchy()) root->getComponentsInChildren<BackKey>(keys);
    BackKey* chosen = nullptr;
    for (BackKey* k : keys)
        if (k->isActiveAndEnabled() && (!chosen || k->priority >= chosen->priority)) chosen = k;
    if (!chosen) return false;
    if (rt.trace().enabled()) rt.trace().emit("back", {{"object", chosen->object().name()}});
    // A chosen key counts as an answer even when its onBack is empty.
    runClickActions(*chosen, chosen->onBack);
    return true;
}

}  // namespace engine
