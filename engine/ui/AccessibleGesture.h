#pragma once
// A gesture of the screen that no control stands for (drawing on the world, a press anywhere),
// offered to a screen reader as a button of its own: the browser's mirror of the UI
// (engine/platform/web/AccessibleTree.h) lists each enabled one, and pressing it plays the
// gesture through the pointer's input as a finger would. The desktop draws nothing of it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AccessibleGesture : public Component {
public:
    /// The object name the mirror reports for it (tests find it by this), and what a reader hears.
    std::string name;
    std::string label;
    /// The world points the finger passes, in order, seen through the main camera; one point is
    /// a press there, none a press at the middle of the screen.
    std::vector<Vec3> points;
};

}  // namespace engine
