/*
 * Turns the live canvases into a flat, versioned list for a screen reader and carries presses on
 * it back into the game. A build collects gestures first, then walks each canvas depth first, and
 * replaces the kept items, version and JSON together when an item differs. A press must name the
 * current version; it then clicks through the UI system or fills a queue of pointer events, which
 * feeding hands to the input one per call. The queue holds its own copies, so a rebuild does not
 * disturb a gesture under way.
 */
#include "engine/platform/web/AccessibleTree.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/AccessibleGesture.h"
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
/// The longest step of a played gesture between two frames, window pixels: short enough that a
/// drawn path follows the route's corners.
constexpr float kGestureStep = 12.0f;

// Parallel lists: index i in each describes the same item, so they may only grow through `add` and
// empty through `clear`.
struct Walk {
    Rect screen;
    std::vector<ObjectHandle> objects;
    std::vector<std::string> roles, names, values;
    std::vector<bool> disabled;
    std::vector<Rect> rects;
    std::vector<std::vector<Vec2>> paths;

    void add(Object& o, const Rect& at, const char* role, std::string name, std::string value = {}, bool off = false) {
        rects.push_back(at);
        objects.emplace_back(&o);
        roles.emplace_back(role);
        names.push_back(std::move(name));
        values.push_back(std::move(value));
        disabled.push_back(off);
        // Keeps the lists equally long; `build` fills this last entry for a gesture.
        paths.emplace_back();
    }
    void clear() {
        rects.clear(), objects.clear(), roles.clear(), names.clear(), values.clear(), disabled.clear(), paths.clear();
    }

    /// The texts shown inside a button, in draw order, as its label.
    static void textsUnder(const Object& o, std::string& out) {
        if (!o.activeSelf()) return;
        if (Text* t = live<Text>(o); t && !t->text().empty() && t->color().a > 0.0f) {
            // Two texts "Buy" and "100" give the label "Buy 100".
            if (!out.empty()) out += ' ';
            out += t->text();
        }
        for (const Object* c : o.children()) textsUnder(*c, out);
    }

    // Adds the object before its children, so list order is drawing order. An inactive object
    // hides its whole subtree, but one that is merely out of view does not: its children may still
    // lie on screen.
    void visit(Object& o, const UiPlacement& parent, const Rect& clip) {
        if (!o.activeSelf()) return;
        const UiPlacement p = placeInParent(o, parent);
        const Rect shown = clip.intersect(p.rect).intersect(screen);
        const bool visible = shown.width() >= 1.0f && shown.height() >= 1.0f;
        // Clearing comes before this object and its children are added, so a popup's own controls
        // survive. On a 1000 x 2000 screen a panel showing 1000 x 1850 (92.5 %) clears the list;
        // one showing 1000 x 1700 (85 %) does not.
        if (Panel* panel = live<Panel>(o); panel && panel->blocksTouches() && visible &&
                                           shown.width() * shown.height() >= kBackdropShare * screen.width() * screen.height())
            clear();
        if (Button* b = live<Button>(o)) {
            if (visible) {
                std::string label;
                // A "+" gives way to the object's name, while "OK" and "3/5" stay: up to three
                // bytes count as a symbol only when the first is no letter or digit.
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
        // Only a list cuts off its children; those of other objects may reach outside their parent
        // and still count as shown.
        const Rect childClip = o.getComponent<ListAdapterBase>() ? clip.intersect(p.rect) : clip;
        for (Object* c : o.children()) visit(*c, p, childClip);
    }
};

}  // namespace

// Removes at most one suffix, and never the whole name: "Button" stays "Button".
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
        // A capital starts a new word only after a lowercase letter: "PlayAgain" becomes "Play
        // again", while "HUD" stays whole.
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
    // Stable, so canvases of equal order keep the order of the roots.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });

    Walk walk;
    bool haveScreen = false;
    for (Canvas* c : canvases) {
        const UiPlacement root = rootPlacement(*c);
        // The first canvas seeds the rectangle; the others can only widen it.
        if (!haveScreen) walk.screen = root.rect, haveScreen = true;
        walk.screen.min = glm::min(walk.screen.min, root.rect.min);
        walk.screen.max = glm::max(walk.screen.max, root.rect.max);
    }
    // The gestures first: they are the screen's own play, and a popup's backdrop covers them too.
    std::vector<AccessibleGesture*> gestures;
    for (Object* r : rt.roots())
        if (r->activeInHierarchy() && !r->destroyRequested()) r->getComponentsInChildren<AccessibleGesture>(gestures);
    Camera* camera = Camera::main(rt);
    const Vec2 middle = walk.screen.center();
    for (AccessibleGesture* g : gestures) {
        if (!g->enabled()) continue;
        std::vector<Vec2> path;
        for (const Vec3& w : g->points) {
            // Without a camera the depth is -1, so a gesture with points is dropped below; one
            // without points needs no camera.
            const Vec3 s = camera ? camera->worldToScreenPoint(w) : Vec3(-1.0f);
            if (s.z <= 0.0f) break;
            path.emplace_back(s.x, s.y);
        }
        if (path.size() != g->points.size()) continue;  // not all of it on screen
        // A gesture without points is played as a tap in the middle of the screen.
        if (path.empty()) path.push_back(middle);
        // The pixel of margin gives a single point a 2 x 2 rectangle instead of an empty one.
        Rect at{path[0] - Vec2(1.0f), path[0] + Vec2(1.0f)};
        for (const Vec2& p : path) at.min = glm::min(at.min, p - Vec2(1.0f)), at.max = glm::max(at.max, p + Vec2(1.0f));
        // The value slot carries the gesture's own name, which goes out as "object" in the JSON.
        walk.add(g->object(), at, "gesture", g->label.empty() ? g->name : g->label, g->name);
        walk.paths.back() = std::move(path);
    }
    for (Canvas* c : canvases) {
        const UiPlacement root = rootPlacement(*c);
        for (Object* child : c->object().children()) walk.visit(*child, root, root.rect);
    }

    Json items = Json::array();
    std::vector<Item> next;
    for (size_t i = 0; i < walk.objects.size(); ++i) {
        const Rect& r = walk.rects[i];
        // Rounds to a tenth of a CSS pixel: 100 window pixels at a ratio of 1/3 give 33.3.
        const auto css = [cssPerPixel](float v) { return std::round(v * cssPerPixel * 10.0f) / 10.0f; };
        // Addresses are whole numbers, so the half added to a gesture's key keeps it apart from
        // its object's own key, and the index separates gestures on one object.
        const bool gesture = walk.roles[i] == "gesture";
        // A gesture reads as a button; its key and object are its own (one object may hold several).
        Json item{{"id", int(i)},
                  {"key", static_cast<double>(reinterpret_cast<uintptr_t>(walk.objects[i].get())) + (gesture ? double(i) + 0.5 : 0.0)},
                  {"role", gesture ? std::string("button") : walk.roles[i]},
                  {"object", gesture ? walk.values[i] : walk.objects[i].get()->name()},
                  {"name", walk.names[i]},
                  {"rect", {css(r.min.x), css(r.min.y), css(r.width()), css(r.height())}}};
        if (walk.roles[i] == "field") item["value"] = walk.values[i];
        if (walk.disabled[i]) item["disabled"] = true;
        items.push_back(std::move(item));
        next.push_back({walk.objects[i], walk.roles[i], walk.names[i], walk.values[i], walk.disabled[i], r, walk.paths[i]});
    }
    // The version moves only when what a reader hears (or which object a press reaches) changes.
    bool same = next.size() == items_.size();
    for (size_t i = 0; same && i < next.size(); ++i)
        same = next[i].object.get() == items_[i].object.get() && next[i].role == items_[i].role &&
               next[i].name == items_[i].name && next[i].value == items_[i].value && next[i].disabled == items_[i].disabled &&
               next[i].rect == items_[i].rect && next[i].path == items_[i].path;
    // The test for empty JSON lets a first build without any items still publish version 1.
    if (same && !json_.empty()) return;
    items_ = std::move(next);
    ++version_;
    json_ = toJsonText(Json{{"version", version_}, {"scene", rt.sceneName()}, {"items", std::move(items)}});
}

bool AccessibleTree::press(Runtime& rt, unsigned long version, int id) {
    if (version != version_ || id < 0 || size_t(id) >= items_.size()) return false;
    // The object may have been destroyed since the build, so the handle is looked up anew and
    // checked for null.
    Object* o = items_[size_t(id)].object.get();
    auto* ui = rt.system<UiSystem>();
    if (!o || !ui || !o->activeInHierarchy() || items_[size_t(id)].role == "text") return false;
    if (items_[size_t(id)].role == "gesture") {
        if (!playing_.empty()) return false;  // one gesture at a time, as one finger
        const std::vector<Vec2>& path = items_[size_t(id)].path;
        using Kind = PointerEvent::Kind;
        // `build` gives every gesture at least one point, so path[0] exists. The pointer moves
        // there before it presses.
        playing_.push_back({Kind::Move, path[0]});
        playing_.push_back({Kind::Press, path[0]});
        for (size_t i = 1; i < path.size(); ++i) {
            // Points 30 pixels apart take ceil(30 / 12) = 3 moves of 10 pixels. The minimum of 1
            // avoids dividing by zero when two points coincide.
            const int steps = std::max(1, int(std::ceil(glm::distance(path[i - 1], path[i]) / kGestureStep)));
            for (int s = 1; s <= steps; ++s)
                playing_.push_back({Kind::Move, glm::mix(path[i - 1], path[i], float(s) / float(steps))});
        }
        playing_.push_back({Kind::Release, path.back()});
        return true;
    }
    return ui->click(*o);
}

// One event a call spreads the gesture over frames: two points 30 pixels apart make six events
// (move, press, three moves, release). Until the last is taken, `press` refuses another gesture.
bool AccessibleTree::feed(Input& input) {
    if (playing_.empty()) return false;
    input.queue(playing_.front());
    playing_.pop_front();
    return true;
}

}  // namespace engine
