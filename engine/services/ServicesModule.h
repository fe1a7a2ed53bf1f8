#pragma once
// The phone services: app events, ads, share, phone bridge, and the build settings.
namespace engine {
class Runtime;
/// Makes this runtime's service objects (reached through `rt.service<T>()`): AppEventsSdk, AdSdk,
/// ShareService, PhoneBridge and BuildConfig (read from the assets folder now), and adds the pump
/// that delivers their callbacks. Call after the data folder is set: events.jsonl is opened there.
void installServices(Runtime& rt);
}  // namespace engine
