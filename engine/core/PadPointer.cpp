#include "engine/core/PadPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"

namespace engine {

namespace {

Vec2 unit(PadPointer::Direction d) {
    switch (d) {
    case PadPointer::Direction::Left: return {-1.0f, 0.0f};
    case PadPointer::Direction::Right: return {1.0f, 0.0f};
    case PadPointer::Direction::Up: return {0.0f, -1.0f};
    case PadPointer::Direction::Down: return {0.0f, 1.0f};
    }
    return {0.0f, 0.0f};
}

}  // namespace

void PadPointer::setDirection(Direction d, bool held) {
    if (held && !held_[int(d)]) {
        taps_ += unit(d);
        heldFor_[int(d)] = 0.0;
    }
    held_[int(d)] = held;
}

void PadPointer::setStick(Vec2 v) {
    const float length = std::hypot(v.x, v.y);
    stick_ = length < kDeadZone ? Vec2(0.0f) : v;
}

void PadPointer::setAction(bool held) {
    if (held == action_) return;
    action_ = held;
    actions_.push_back(held);
}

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
    const double step = std::min(std::max(dt, 0.0), kMaxStep);
    // A held direction moves only past the time its tap stood for, so a tap is one step and a
    // hold is a steady move from the moment the key went down.
    Vec2 way(0.0f);
    for (int d = 0; d < 4; ++d) {
        if (!held_[d]) continue;
        const double from = std::max(heldFor_[d], double(kTapSeconds)), to = heldFor_[d] + step;
        heldFor_[d] = to;
        if (to > from && step > 0.0) way += unit(Direction(d)) * float((to - from) / step);
    }
    const float keys = std::hypot(way.x, way.y);
    if (keys > 1.0f) way /= keys;  // diagonals are no faster
    way += stick_;
    const float length = std::hypot(way.x, way.y);
    if (length > 1.0f) way /= length;
    Vec2 move = way * (kSpeed * screen.y * float(step));
    if (taps_.x != 0.0f || taps_.y != 0.0f) {
        move += taps_ * tapStep(screen);
        taps_ = Vec2(0.0f);
    }
    if (move.x != 0.0f || move.y != 0.0f) {
        const Vec2 before = cursor_;
        cursor_ += move;
        cursor_.x = std::clamp(cursor_.x, 0.0f, std::max(0.0f, screen.x - 1.0f));
        cursor_.y = std::clamp(cursor_.y, 0.0f, std::max(0.0f, screen.y - 1.0f));
        if (cursor_.x != before.x || cursor_.y != before.y) {
            moved_ = true;
            if (actionSent_) input.queue({PointerEvent::Kind::Move, cursor_});
        }
    }
    // Every press and release, in order; the input applies one button change a frame.
    for (const bool held : actions_) {
        if (held == actionSent_) continue;
        actionSent_ = held;
        input.queue({held ? PointerEvent::Kind::Press : PointerEvent::Kind::Release, cursor_});
    }
    actions_.clear();
}

}  // namespace engine
