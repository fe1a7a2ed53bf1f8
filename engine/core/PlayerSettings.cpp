/*
 * Carries the player's options between the settings store and the platform; values are read from
 * the store on each call, with no copy kept here.
 */
#include "engine/core/PlayerSettings.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine::PlayerSettings {

void setFullscreen(Runtime& rt, bool on) {
    rt.platform().setFullscreen(on);
    // Stores what the platform reports, not what was asked, so a refused switch is not remembered.
    rt.settings().setInt(kFullscreen, rt.platform().fullscreen() ? 1 : 0);
}

void toggleFullscreen(Runtime& rt) { setFullscreen(rt, !rt.platform().fullscreen()); }

void applyFullscreen(Runtime& rt) { rt.platform().setFullscreen(rt.settings().getInt(kFullscreen, 0) != 0); }

int32_t volume(Runtime& rt) { return std::clamp(rt.settings().getInt(kVolume, 100), 0, 100); }

bool effectsMuted(Runtime& rt) { return rt.settings().getInt(kEffectsMuted, 0) != 0; }

bool musicMuted(Runtime& rt) { return rt.settings().getInt(kMusicMuted, 0) != 0; }

}  // namespace engine::PlayerSettings
