#include "engine/core/PadPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"

namespace engine {

void PadPointer::setDirection(Direction d, bool held) { held_[int(d)] = held; }

void PadPointer::setStick(Vec2 v) {
    const float length = std::hypot(v.x, v.y);
    stick_ = length < kDeadZone ? Vec2(0.0f) : v;
}

void PadPointer::setAction(bool held) { action_ = held; }

void PadPointer::notice(Vec2 pointer) {
    if (pointer == seen_) return;
    seen_ = pointer;
    cursor_ = pointer;
}

bool PadPointer::takeMoved() {
    const bool m = moved_;
    moved_ = false;
    return m;
}

void PadPointer::step(Input& input, double dt, Vec2 screen) {
    // Until the mouse or a key has placed it, the cursor starts in the middle of the screen.
    if (cursor_.x < 0.0f) cursor_ = screen * 0.5f;
    Vec2 way(float(held_[int(Direction::Right)]) - float(held_[int(Direction::Left)]),
             float(held_[int(Direction::Down)]) - float(held_[int(Direction::Up)]));
    const float keys = std::hypot(way.x, way.y);
    if (keys > 0.0f) way /= keys;  // diagonals are no faster
    way += stick_;
    const float length = std::hypot(way.x, way.y);
    if (length > 1.0f) way /= length;
    if (length > 0.0f) {
        const Vec2 before = cursor_;
        cursor_ += way * (kSpeed * screen.y * float(dt));
        cursor_.x = std::clamp(cursor_.x, 0.0f, std::max(0.0f, screen.x - 1.0f));
        cursor_.y = std::clamp(cursor_.y, 0.0f, std::max(0.0f, screen.y - 1.0f));
        if (cursor_.x != before.x || cursor_.y != before.y) {
            moved_ = true;
            if (actionSent_) input.queue({PointerEvent::Kind::Move, cursor_});
        }
    }
    if (action_ != actionSent_) {
        actionSent_ = action_;
        input.queue({action_ ? PointerEvent::Kind::Press : PointerEvent::Kind::Release, cursor_});
    }
}

}  // namespace engine
