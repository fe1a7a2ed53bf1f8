#include "engine/core/Input.h"

namespace engine {

void Input::beginFrame() {
    if (ended_) takenByUi_ = false;  // the gesture that ended last frame is over
    began_ = false;
    ended_ = false;
    wheel_ = pendingWheel_;
    pendingWheel_ = 0.0f;
    back_ = pendingBack_;
    pendingBack_ = false;
    textEvents_.swap(pendingText_);
    pendingText_.clear();
    nav_.swap(pendingNav_);
    pendingNav_.clear();
    bool changed = false;
    while (!queue_.empty()) {
        const PointerEvent& e = queue_.front();
        if (e.kind == PointerEvent::Kind::Move) {
            position_ = e.position;
        } else {
            if (changed) break;  // one button change per frame
            const bool press = e.kind == PointerEvent::Kind::Press;
            if (press == held_) {  // a repeated press or release changes nothing
                position_ = e.position;
                queue_.pop_front();
                continue;
            }
            position_ = e.position;
            held_ = press;
            began_ = press;
            ended_ = !press;
            if (press) takenByUi_ = false;
            changed = true;
        }
        queue_.pop_front();
    }
}

}  // namespace engine
