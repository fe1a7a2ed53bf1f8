/*
 * Adds `ModelRenderer` to the runtime's component registry under its own name.
 */
#include "engine/assets/AssetsModule.h"

#include "engine/assets/ModelRenderer.h"
#include "engine/core/Runtime.h"

namespace engine {

void installAssets(Runtime& rt) { rt.registry().add<ModelRenderer>("ModelRenderer"); }

}  // namespace engine
