#pragma once
// One number for the state of a running game: the live scene, game time, and every object's place,
// turn and whether it is active, in the order the objects stand in the hierarchy. Two runs that
// agree on it after every step went through the same states; a float that came out one bit
// different changes it.
#include <cstdint>

namespace engine {
class Runtime;
}

namespace replay {

std::uint64_t stateHash(const engine::Runtime& rt);

}  // namespace replay
