/*
 * Walks the whole object tree under a level once, gathering four flags, and turns the unset ones
 * into one comma-separated message.
 */
#include "game/gameplay/LevelCompleteness.h"

#include <vector>

#include "engine/core/Object.h"
#include "game/gameplay/PrisonerControl.h"

std::string missingForAWin(const engine::Object& level) {
    bool start = false, bay = false, group = false, runner = false;
    std::vector<const engine::Object*> stack{&level};
    while (!stack.empty()) {
        const engine::Object* o = stack.back();
        stack.pop_back();
        start = start || o->tag() == "Stay";
        bay = bay || o->tag() == "park";
        if (o->getComponent<PrisonerControl>()) {
            group = true;
            // One group with a child is enough, even if another group is empty; what the child is
            // goes unchecked.
            runner = runner || o->childCount() > 0;
        }
        for (const engine::Object* c : o->children()) stack.push_back(c);
    }
    std::string missing;
    auto add = [&](const char* what) { missing += (missing.empty() ? "" : ", ") + std::string(what); };
    if (!start) add("no start object (an object tagged 'Stay')");
    // With no group at all, the absent runner is not listed separately, as it follows from that.
    if (!group) add("no runner group (an object with a PrisonerControl)");
    else if (!runner) add("no runner (the PrisonerControl object has no children)");
    if (!bay) add("no parking bay (an object tagged 'park')");
    return missing;
}
