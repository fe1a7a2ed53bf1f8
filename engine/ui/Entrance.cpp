/*
 * Shrinks the element at start, then a routine waits out the delay and tweens it back to the scale
 * it had.
 */
#include "engine/ui/Entrance.h"

#include <algorithm>

#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"

namespace engine {

void Entrance::load(FieldReader& f) {
    f.read("delay", delay);
    f.read("duration", duration);
    f.read("from", from);
    std::string name;
    if (f.read("ease", name)) {
        if (name == "outBack") ease = Ease::OutBack;
        else if (name == "outCubic") ease = Ease::OutCubic;
        else if (name == "outElastic") ease = Ease::OutElastic;
        else if (name == "outBounce") ease = Ease::OutBounce;
        else if (name == "linear") ease = Ease::Linear;
        else f.report("ease", "unknown ease '" + name + "'");
    }
}

void Entrance::start() {
    const Vec3 size = object().localScale();
    // Done before the wait, so the element is not seen full size during the delay. A negative
    // `from` counts as 0.
    object().setLocalScale(size * std::max(0.0f, from));
    startRoutine(enter(size));
}

// `size` is passed by value: the coroutine needs its own copy after `start` returns.
Routine Entrance::enter(Vec3 size) {
    if (delay > 0.0f) co_await WaitSeconds{delay};
    Tween::scale(object(), size, std::max(0.01f, duration), ease);
}

}  // namespace engine
