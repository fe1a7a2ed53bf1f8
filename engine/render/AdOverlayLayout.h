#pragma once
// Where the simulated ads sit on screen. The renderer draws them there and the window's input
// takes presses there, so both read this one layout.
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

struct AdOverlayLayout {
    Rect card;         ///< the full-screen interstitial's panel
    Rect closeButton;  ///< its close button, top right of the card
    Rect banner;       ///< the bottom strip
};

/// The layout on a screen of `screen` pixels; `bannerHeight` is in device-independent points
/// (a 360-point-wide phone), scaled to the screen's width.
AdOverlayLayout adOverlayLayout(Vec2 screen, int bannerHeight);

}  // namespace engine
