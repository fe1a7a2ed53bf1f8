#pragma once
// Whether a placed level can be won as built: it needs a start object, a runner group with at
// least one runner, and a parking bay. Nothing stops a level without them from loading; the
// level controller only says so, once, when it places one.
#include <string>

namespace engine {
class Object;
}

/// What the level rooted at `level` lacks to be won ("no parking bay (an object tagged 'park')"),
/// or "" when it has all three.
std::string missingForAWin(const engine::Object& level);
