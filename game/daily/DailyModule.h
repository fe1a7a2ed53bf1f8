#pragma once
// The daily escape's components and its game scene.
namespace engine {
class Runtime;
}

/// The daily's game scene.
inline constexpr const char* kDailyScene = "Daily";

/// Registers the daily's components and handlers, and the "Daily" scene: the "Game" scene's own
/// description, read when it is built, with its GameManager set to play the day's level.
void installDaily(engine::Runtime& rt);
