/*
 * Registers the daily's parts and builds its scene from the description of "Game", so the two
 * share one layout. installDaily stores buildDailyScene as a builder, and that function marks a
 * copy of the description before making objects from it.
 */
#include "game/daily/DailyModule.h"

#include <memory>

#include "engine/core/HierarchyBuilder.h"
#include "engine/core/Runtime.h"
#include "game/daily/DailyButton.h"
#include "game/daily/DailyEndScreen.h"

namespace {

/// Marks every GameManager of a scene description as the daily's; returns how many.
int markDaily(engine::Json& node) {
    // Checks a node's own components, then follows only its "objects" and "children". A manager on
    // a root and another on its child give 1 + 1 = 2.
    int marked = 0;
    if (node.is_object()) {
        if (node.contains("components") && node["components"].is_array())
            for (auto& c : node["components"])
                if (c.is_object() && c.value("type", "") == "GameManager") {
                    c["Daily"] = true;
                    ++marked;
                }
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.key() == "objects" || it.key() == "children") marked += markDaily(it.value());
    } else if (node.is_array()) {
        for (auto& e : node) marked += markDaily(e);
    }
    return marked;
}

void buildDailyScene(engine::Runtime& rt) {
    const std::string* file = rt.scenes().file("Game");
    engine::TemplateRef t = file ? rt.loadTemplate(*file) : nullptr;
    if (!t) {
        rt.log().error("Daily: the \"Game\" scene cannot be read; the daily scene is empty");
        return;
    }
    // The marks go into a copy, so the loaded template keeps its unmarked managers.
    engine::Json desc = t->object;
    if (markDaily(desc) == 0) rt.log().error("Daily: the \"Game\" scene has no GameManager; nothing places the day's level");
    engine::LoadContext ctx(rt, t->source, &t->localTemplates);
    for (const auto& od : desc["objects"]) engine::buildObject(ctx, od, nullptr);
    // References are resolved once every root exists, so one object can name another built later.
    // Waking comes last, when those references are filled in.
    ctx.resolveFixups();
    for (engine::Object* root : ctx.roots) rt.awakeTree(root);
}

}  // namespace

void installDaily(engine::Runtime& rt) {
    engine::ComponentRegistry& r = rt.registry();
    r.add<DailyButton>("DailyButton");
    r.handler<DailyButton>("DailyButton", "PlayDaily", &DailyButton::PlayDaily);
    r.add<DailyEndScreen>("DailyEndScreen");
    r.handler<DailyEndScreen>("DailyEndScreen", "PlayAgain", &DailyEndScreen::PlayAgain);
    r.handler<DailyEndScreen>("DailyEndScreen", "GoToMenu", &DailyEndScreen::GoToMenu);
    rt.scenes().addBuilder(kDailyScene, buildDailyScene);
}
