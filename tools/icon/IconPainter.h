#pragma once
// The game's icon, painted in code at any size: the night-blue yard with rounded corners, the
// yellow start pad, a white path curving up to the teal parking bay, and an orange runner on it.
#include <cstdint>
#include <vector>

namespace icon {

/// RGBA pixels, top row first, `size` × `size`; edges are smoothed by 4 × 4 samples a pixel.
std::vector<uint8_t> paintIcon(int size);

}  // namespace icon
