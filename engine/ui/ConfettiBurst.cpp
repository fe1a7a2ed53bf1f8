/*
 * Waits out the delay, throws all the pieces once, then moves them by the frame time until each
 * reaches the end of its life. Canvas y grows downwards, so rising pieces have negative y velocity
 * and gravity adds to it. The burst holds only handles to the panels, and one destroyed elsewhere
 * simply leaves the list.
 */
#include "engine/ui/ConfettiBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRect.h"

namespace engine {

void ConfettiBurst::load(FieldReader& f) {
    f.read("count", count);
    f.read("delay", delay);
    f.read("speed", speed);
    f.read("gravity", gravity);
    f.read("lifetime", lifetime);
    f.read("colors", colors);
}

void ConfettiBurst::throwPieces() {
    thrown_ = true;
    Runtime& rt = runtime();
    Random& rnd = rt.random();
    for (int i = 0; i < count; ++i) {
        const bool left = i % 2 == 0;
        Object* o = rt.createObject("ConfettiPiece", &object());
        auto* r = o->addComponent<UiRect>();
        r->anchor = Vec2(left ? 0.0f : 1.0f, 1.0f);
        // Starts 40 units below the bottom edge, so that pieces fly into view.
        r->position = Vec2(0.0f, 40.0f);
        r->size = Vec2(rnd.rangeFloat(18.0f, 30.0f), rnd.rangeFloat(30.0f, 48.0f));
        auto* p = o->addComponent<Panel>();
        p->color = colors.empty() ? Color(1.0f) : colors[size_t(rnd.range(0, int(colors.size())))];
        p->cornerRadius = 4.0f;
        p->setBlocksTouches(false);
        // Up and in from each corner, fanned out.
        const float angle = glm::radians(rnd.rangeFloat(58.0f, 82.0f));
        const float v = speed * rnd.rangeFloat(0.55f, 1.0f);
        Piece piece;
        piece.rect = r;
        piece.velocity = Vec2((left ? 1.0f : -1.0f) * std::cos(angle) * v, -std::sin(angle) * v);
        piece.flutter = rnd.rangeFloat(0.0f, 6.28f);
        piece.flutterRate = rnd.rangeFloat(6.0f, 14.0f);
        // Lives differ so that the pieces do not vanish together: 2.6 gives 1.82 to 2.6 seconds.
        piece.life = lifetime * rnd.rangeFloat(0.7f, 1.0f);
        pieces_.push_back(piece);
    }
}

void ConfettiBurst::update() {
    const float dt = float(runtime().time().deltaTime);
    clock_ += dt;
    if (!thrown_) {
        if (clock_ >= delay) throwPieces();
        return;
    }
    if (!pieces_.empty()) ScreenChanges::note();  // the pieces move every frame
    for (Piece& p : pieces_) {
        UiRect* r = p.rect.get();
        if (!r) {
            // Marks the entry as expired, so the erase below drops it this frame.
            p.age = p.life;
            continue;
        }
        p.age += dt;
        // Paper: gravity, strong air drag once falling, a sideways sway and a turning face.
        p.velocity.y += gravity * dt;
        // Exponential, so the slowdown does not depend on the frame rate: about 11% of the
        // sideways speed is left after a second.
        const float drag = std::exp(-2.2f * dt);
        p.velocity.x *= drag;
        if (p.velocity.y > 0.0f) p.velocity.y = std::min(p.velocity.y, 420.0f);
        p.flutter += p.flutterRate * dt;
        // The sway goes into the position, not the velocity, so drag does not damp it.
        r->position += (p.velocity + Vec2(90.0f * std::sin(p.flutter * 0.5f), 0.0f)) * dt;
        // The width swings between 0.15 and 1, never zero or mirrored.
        r->object().setLocalScale(Vec3(std::abs(std::cos(p.flutter)) * 0.85f + 0.15f, 1.0f, 1.0f));
        if (p.age >= p.life) runtime().destroy(&r->object());
    }
    pieces_.erase(std::remove_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.age >= p.life; }), pieces_.end());
}

}  // namespace engine
