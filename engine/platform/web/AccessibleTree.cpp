#include "engine/platform/web/AccessibleTree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

template <class T>
T* live(const Object& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

/// A share of the screen this big is a backdrop: what it covers is out of reach.
constexpr float kBackdropShare = 0.9f;

struct Walk {
    Rect screen;
    std::vector<ObjectHandle> objects;
    std::vector<std::string> roles, names, values;
    std::vector<bool> disabled;
    std::vector<Rect> rects;

    void add(Object& o, const Rect& at, const char* role, std::string name, std::string value = {}, bool off = false) {
        rects.push_back(at);
        objects.emplace_back(&o);
        roles.emplace_back(role);
        names.push_back(std::move(name));
        values.push_back(std::move(value));
        disabled.push_back(off);
    }
    void clear() {
        rects.clear(), objects.clear(), roles.clear(), names.clear(), values.clear(), disabled.clear();
    }

    /// The texts shown inside a button, in draw order, as its label.
    static void textsUnder(const Object& o, std::string& out) {
        if (!o.activeSelf()) return;
        if (Text* t = live<Text>(o); t && !t->text().empty() && t->color().a > 0.0f) {
            if (!out.empty()) out += ' ';
            out += t->text();
        }
        for (const Object* c : o.children()) textsUnder(*c, out);
    }

    void visit(Object& o, const UiPlacement& parent, const Rect& clip) {
        if (!o.activeSelf()) return;
        const UiPlacement p = placeInParent(o, parent);
        const Rect shown = clip.intersect(p.rect).intersect(screen);
        const bool visible = shown.width() >= 1.0f && shown.height() >= 1.0f;
        if (Panel* panel = live<Panel>(o); panel && panel->blocksTouches() && visible &&
                                           shown.width() * shown.height() >= kBackdropShare * screen.width() * screen.height())
            clear();
        if (Button* b = live<Button>(o)) {
            if (visible) {
                std::string label;
                textsUnder(o, label);
                // A lone symbol ("X", "+") says little read aloud: the object's name says more.
                if (label.empty() || label == "X" || (label.size() <= 3 && !std::isalnum(static_cast<unsigned char>(label[0]))))
                    label = labelFromObjectName(o.name());
                add(o, shown, "button", label, {}, !b->interactable);
            }
            return;  // its texts are its label
        }
        if (TextInput* field = live<TextInput>(o)) {
            if (visible) add(o, shown, "field", field->placeholder.empty() ? labelFromObjectName(o.name()) : field->placeholder, field->text());
            return;
        }
        if (Text* t = live<Text>(o); t && visible && !t->text().empty() && t->color().a > 0.0f) add(o, shown, "text", t->text());
        const Rect childClip = o.getComponent<ListAdapterBase>() ? clip.intersect(p.rect) : clip;
        for (Object* c : o.children()) visit(*c, p, childClip);
    }
};

}  // namespace

std::string labelFromObjectName(const std::string& name) {
    std::string base = name;
    for (const char* suffix : {"Button", "Toggle", "Field", "Input"})
        if (base.size() > std::string(suffix).size() && base.ends_with(suffix)) {
            base.resize(base.size() - std::string(suffix).size());
            break;
        }
    std::string out;
    for (size_t i = 0; i < base.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(base[i]);
        if (c == '_' || c == '-') {
            out += ' ';
            continue;
        }
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(base[i - 1]))) {
            out += ' ';
            out += char(std::tolower(c));
            continue;
        }
        out += char(c);
    }
    return out;
}

void AccessibleTree::build(Runtime& rt, float cssPerPixel) {
    std::vector<Canvas*> canvases;
    for (Object* r : rt.roots())
        if (r->activeInHierarchy() && !r->destroyRequested())
            if (Canvas* c = live<Canvas>(*r)) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });

    Walk walk;
    bool haveScreen = false;
    for (Canvas* c : canvases) {
        const UiPlacement root = rootPlacement(*c);
        if (!haveScreen) walk.screen = root.rect, haveScreen = true;
        walk.screen.min = glm::min(walk.screen.min, root.rect.min);
        walk.screen.max = glm::max(walk.screen.max, root.rect.max);
    }
    for (Canvas* c : canvases) {
        const UiPlacement root = rootPlacement(*c);
        for (Object* child : c->object().children()) walk.visit(*child, root, root.rect);
    }

    Json items = Json::array();
    std::vector<Item> next;
    for (size_t i = 0; i < walk.objects.size(); ++i) {
        const Rect& r = walk.rects[i];
        const auto css = [cssPerPixel](float v) { return std::round(v * cssPerPixel * 10.0f) / 10.0f; };
        Json item{{"id", int(i)},
                  {"key", static_cast<double>(reinterpret_cast<uintptr_t>(walk.objects[i].get()))},
                  {"role", walk.roles[i]},
                  {"object", walk.objects[i].get()->name()},
                  {"name", walk.names[i]},
                  {"rect", {css(r.min.x), css(r.min.y), css(r.width()), css(r.height())}}};
        if (walk.roles[i] == "field") item["value"] = walk.values[i];
        if (walk.disabled[i]) item["disabled"] = true;
        items.push_back(std::move(item));
        next.push_back({walk.objects[i], walk.roles[i], walk.names[i], walk.values[i], walk.disabled[i], r});
    }
    // The version moves only when what a reader hears (or which object a press reaches) changes.
    bool same = next.size() == items_.size();
    for (size_t i = 0; same && i < next.size(); ++i)
        same = next[i].object.get() == items_[i].object.get() && next[i].role == items_[i].role &&
               next[i].name == items_[i].name && next[i].value == items_[i].value && next[i].disabled == items_[i].disabled &&
               next[i].rect == items_[i].rect;
    if (same && !json_.empty()) return;
    items_ = std::move(next);
    ++version_;
    json_ = toJsonText(Json{{"version", version_}, {"scene", rt.sceneName()}, {"items", std::move(items)}});
}

bool AccessibleTree::press(Runtime& rt, unsigned long version, int id) {
    if (version != version_ || id < 0 || size_t(id) >= items_.size()) return false;
    Object* o = items_[size_t(id)].object.get();
    auto* ui = rt.system<UiSystem>();
    if (!o || !ui || !o->activeInHierarchy() || items_[size_t(id)].role == "text") return false;
    return ui->click(*o);
}

}  // namespace engine
