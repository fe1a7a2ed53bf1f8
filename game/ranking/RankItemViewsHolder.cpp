/*
 * Looks up a row's three texts by child path; a path without a Text logs an error and leaves a
 * null pointer, which the list adapter checks before use.
 */
#include "game/ranking/RankItemViewsHolder.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

namespace {

engine::Text* textAt(engine::Object* root, const char* path) {
    engine::Object* o = root ? root->findChild(path) : nullptr;
    engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    // A null root returns null without a log line, as the log is reached through the root.
    if (!t && root) root->runtime().log().error(std::string("rank row '") + root->name() + "': no Text at '" + path + "'");
    return t;
}

}  // namespace

void RankItemViewsHolder::collectViews() {
    engine::ItemViewsHolder::collectViews();
    idText = textAt(root, "ID");
    nameText = textAt(root, "Name");
    levelText = textAt(root, "Level");
}
