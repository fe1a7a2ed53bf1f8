#pragma once
// The consent screen and the share-and-rate component.
namespace engine {
class Runtime;
}
/// Registers `GDPR` and `Share` with their button handlers.
void installConsentAndShare(engine::Runtime& rt);
