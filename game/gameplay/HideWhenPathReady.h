#pragma once
// Level data's guide lines ("draw from here to there") step aside once the player has drawn a
// path: from then on the drawn path itself shows the way, and only once.
#include "engine/core/Component.h"

class HideWhenPathReady : public engine::Component {
public:
    /// Switches its own object off in the first frame in which the path builder's `Ready` is set.
    /// Does nothing while there is no live path builder.
    void update() override;
};
