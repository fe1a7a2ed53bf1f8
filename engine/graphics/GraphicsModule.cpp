#include "engine/graphics/GraphicsModule.h"

#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"

namespace engine {

void installGraphics(Runtime& rt) { rt.registry().add<Camera>("Camera"); }

}  // namespace engine
