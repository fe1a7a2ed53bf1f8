/*
 * Derives the three ad rectangles from one scale factor, in pixels with y growing downward.
 */
#include "engine/render/AdOverlayLayout.h"

#include <algorithm>

namespace engine {

AdOverlayLayout adOverlayLayout(Vec2 screen, int bannerHeight) {
    AdOverlayLayout l;
    // 1080x1920 gives 3; 1920x1080 is limited by its height, 607.5 / 360 = about 1.69; small
    // screens stop at 1.
    const float unit = std::max(1.0f, std::min(screen.x, screen.y * 9.0f / 16.0f) / 360.0f);
    const float margin = 16.0f * unit;
    l.card = {Vec2(margin, margin * 2.0f), Vec2(screen.x - margin, screen.y - margin * 2.0f)};
    const float close = 40.0f * unit;
    const Vec2 closeMax(l.card.max.x - 10.0f * unit, l.card.min.y + 10.0f * unit + close);
    l.closeButton = {Vec2(closeMax.x - close, closeMax.y - close), closeMax};
    const float h = float(std::max(0, bannerHeight)) * unit;
    l.banner = {Vec2(0.0f, screen.y - h), screen};
    return l;
}

}  // namespace engine
