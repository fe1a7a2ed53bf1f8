#pragma once
// Registers the model components with the runtime.
namespace engine {
class Runtime;
/// "ModelRenderer".
void installAssets(Runtime& rt);
}  // namespace engine
