#include "engine/motion/MotionModule.h"

#include "engine/core/Runtime.h"

namespace engine {

void installMotion(Runtime& rt) { (void)rt; }

}  // namespace engine
