#pragma once
// Popups, the leaderboard popup and its rank list.
namespace engine {
class Runtime;
}
/// Registers this subsystem's components and button handlers with the runtime.
void installRanking(engine::Runtime& rt);
