#include "engine/graphics/GraphicsModule.h"

#include "engine/core/Runtime.h"

namespace engine {

void installGraphics(Runtime& rt) { (void)rt; }

}  // namespace engine
