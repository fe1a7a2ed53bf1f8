#pragma once
// The settings the engine keeps for the player across launches, in the settings store next to
// the game's own keys: full screen, the master volume and the music and sound-effects mutes.
#include <cstdint>

namespace engine {

class Runtime;

namespace PlayerSettings {

/// 1 when the game fills the screen (desktop windows only), else 0.
inline constexpr const char* kFullscreen = "fullscreen";
/// The master volume in percent, 0 to 100 (absent: 100).
inline constexpr const char* kVolume = "volume";
/// 1 when sound effects are muted, else 0.
inline constexpr const char* kEffectsMuted = "effects_muted";
/// 1 when music is muted, else 0.
inline constexpr const char* kMusicMuted = "music_muted";

/// Switches full screen on the runtime's platform and remembers what it became.
void setFullscreen(Runtime& rt, bool on);
/// Flips full screen (F11, Alt+Enter) and remembers it.
void toggleFullscreen(Runtime& rt);
/// Applies the remembered full-screen state to the platform (when a window opens).
void applyFullscreen(Runtime& rt);

/// The stored master volume, clamped to 0..100.
int32_t volume(Runtime& rt);
bool effectsMuted(Runtime& rt);
bool musicMuted(Runtime& rt);

}  // namespace PlayerSettings

}  // namespace engine
