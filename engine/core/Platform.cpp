#include "engine/core/Platform.h"

#include "engine/core/Trace.h"

namespace engine {

void Platform::openUrl(const std::string& url) {
    if (trace_ && trace_->enabled()) trace_->emit("open_url", {{"url", url}});
    doOpenUrl(url);
}

void Platform::setFullscreen(bool on) {
    if (on == fullscreen_ || !doSetFullscreen(on)) return;
    fullscreen_ = on;
    if (trace_ && trace_->enabled()) trace_->emit("fullscreen", {{"on", on}});
}

}  // namespace engine
