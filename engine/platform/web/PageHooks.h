#pragma once
// What the page calls in the game (exported C functions, see PageHooks.cpp): typed text from the
// hidden text field, face files that arrived, the page going away or coming back; and what a
// test page may ask (where a control or a world point is on screen, the trace of the run).
namespace engine {
class Runtime;

namespace page {

/// Binds the hooks to the page's runtime; the game's diagnostics go to the page from now on, and
/// its trace too when the page asks for it (`Module.getaway.wantsTrace`).
void attach(Runtime& rt);

}  // namespace page
}  // namespace engine
