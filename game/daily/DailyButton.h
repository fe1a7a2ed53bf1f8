#pragma once
// The menu's "DAILY" button: opens the day's level in its own scene ("Daily").
#include "engine/core/Component.h"

class DailyButton : public engine::Component {
public:
    /// Button: plays the day's level.
    void PlayDaily();
};
