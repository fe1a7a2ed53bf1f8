/*
 * Registers the graphics components under the names given here. A new component needs its own line
 * before the registry can know it by name.
 */
#include "engine/graphics/GraphicsModule.h"

#include "engine/core/Runtime.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"

namespace engine {

void installGraphics(Runtime& rt) {
    auto& r = rt.registry();
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<LineRenderer>("LineRenderer");
    r.add<ParticleBurst>("ParticleBurst");
}

}  // namespace engine
