/*
 * Reports no display, and answers a windowed run with a logged error and exit code 1.
 */
#include "engine/platform/WindowedLoop.h"

#include "engine/core/Runtime.h"

namespace engine {

bool displayAvailable() { return false; }

int runWindowed(Runtime& rt, const WindowOptions& options) {
    (void)options;
    rt.log().error("this build has no window support yet");
    return 1;
}

}  // namespace engine
