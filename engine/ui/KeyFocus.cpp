#include "engine/ui/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

bool within(const Object* o, const Object& ancestor) {
    for (; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

const Canvas* owningCanvas(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (const Canvas* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

Vec2 centre(const Rect& r) { return (r.min + r.max) * 0.5f; }

}  // namespace

std::vector<KeyFocus::Candidate> KeyFocus::candidates(Runtime& rt, UiSystem& ui) const {
    std::vector<Candidate> out;
    // A button counts when a press at its centre would reach it: one under an open popup's
    // backdrop does not.
    std::function<void(Object&)> walk = [&](Object& o) {
        if (!o.activeInHierarchy()) return;
        if (Button* b = o.getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) {
            if (const UiRect* r = o.getComponent<UiRect>()) {
                const Rect rect = r->screenRect();
                if (!rect.empty() && within(ui.hitTest(centre(rect)), o)) {
                    const Canvas* c = owningCanvas(o);
                    out.push_back({b, rect, c && c->pointerPlay});
                }
            }
        }
        for (Object* c : o.children()) walk(*c);
    };
    // Canvases are root objects (as the UI draws them); the level's 3D objects are not walked.
    for (Object* r : rt.roots())
        if (r->getComponent<Canvas>()) walk(*r);
    // Reading order: rows from the top, left to right in a row.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        const float rowA = std::floor(centre(a.rect).y / 16.0f), rowB = std::floor(centre(b.rect).y / 16.0f);
        return rowA != rowB ? rowA < rowB : centre(a.rect).x < centre(b.rect).x;
    });
    return out;
}

void KeyFocus::focus(Button* b) {
    if (b != focused_.get() || !visible_) ScreenChanges::note();
    focused_ = b;
    visible_ = b != nullptr;
}

void KeyFocus::apply(Nav nav, const std::vector<Candidate>& all, bool yard) {
    if (all.empty()) return;
    Button* current = focused_.get();
    long at = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].button == current) at = long(i);
    const long n = long(all.size());
    switch (nav) {
    case Nav::Next:
    case Nav::Previous: {
        const long step = nav == Nav::Next ? 1 : -1;
        long next = at < 0 ? (step > 0 ? 0 : n - 1) : at + step;
        // In a level the yard sits past the last button and before the first.
        if (next < 0 || next >= n) {
            if (yard && at >= 0) return focus(nullptr);
            next = (next + n) % n;
        }
        return focus(all[size_t(next)].button);
    }
    case Nav::Press:
        // A focus not shown yet is shown first: the player sees what the next press presses.
        if (at < 0) return focus(all.front().button);
        if (!visible_) return focus(current);
        current->click();
        return;
    default:
        break;
    }
    if (at < 0) return focus(all.front().button);
    if (!visible_) return focus(current);
    // The nearest button that way, lined-up ones first.
    const Vec2 from = centre(all[size_t(at)].rect);
    const Vec2 way = nav == Nav::Left ? Vec2(-1, 0) : nav == Nav::Right ? Vec2(1, 0) : nav == Nav::Up ? Vec2(0, -1) : Vec2(0, 1);
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    for (const Candidate& c : all) {
        if (c.button == current) continue;
        const Vec2 d = centre(c.rect) - from;
        const float along = d.x * way.x + d.y * way.y;
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) best = &c, bestScore = score;
    }
    if (best) focus(best->button);
}

void KeyFocus::update(Runtime& rt, UiSystem& ui) {
    Input& in = rt.input();
    const std::vector<Candidate> all = candidates(rt, ui);
    Button* current = focused_.get();
    if (current && std::none_of(all.begin(), all.end(), [&](const Candidate& c) { return c.button == current; })) {
        if (visible_) ScreenChanges::note();
        focused_.reset();
        visible_ = false;
    }
    // A screen of buttons has one off the yard's canvas; a level's yard has its own few.
    const bool buttonsScreen = std::any_of(all.begin(), all.end(), [](const Candidate& c) { return !c.onPointerPlay; });
    const bool yard = !buttonsScreen;
    if (in.rawBegan() && visible_) {
        // The mouse or a finger took over; in a level the keys steer the pointer again.
        ScreenChanges::note();
        visible_ = false;
        if (yard) focused_.reset();
    }
    for (const Nav nav : in.navEvents()) apply(nav, all, yard);
    rt.padPointer().setKeysSteer(all.empty() || (yard && !focused_.get()));
}

}  // namespace engine
