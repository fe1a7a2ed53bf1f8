#pragma once
// Delivers the phone services' callbacks on the main thread, at the start of each frame (after
// input, before start steps), so the game's listeners run at one known point of the frame.
#include "engine/core/System.h"

namespace engine {

class ServicesPump : public System {
public:
    void onInput(Runtime& rt) override;
    /// The next moment a service's callback falls due.
    double nextDeadline(const Runtime& rt) const override;
};

}  // namespace engine
