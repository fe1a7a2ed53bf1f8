/*
 * Forwards the device's services to the page by function name, keeping in C++ only the last text
 * copied or shared and the scaling of the insets. Text entry runs the SDL side first, then the
 * page's.
 */
#include "engine/platform/web/WebPlatform.h"

#include <emscripten.h>

#include "engine/platform/web/PageBridge.h"

namespace engine {

void WebPlatform::doOpenUrl(const std::string& url) { page::call("openUrl", url); }

void WebPlatform::setClipboard(const std::string& text) {
    copied_ = text;
    page::call("copy", text);
}

void WebPlatform::share(const std::string& subject, const std::string& text) {
    // `clipboard()` returns this after a share: subject "A" with text "B" gives "A", a line break,
    // "B"; an empty subject gives "B" alone.
    copied_ = subject.empty() ? text : subject + "\n" + text;
    page::call("share", subject, text);
}

Vec4 WebPlatform::safeAreaInsets() const {
    const page::Insets i = page::safeAreaInsets();
    // At a ratio of 3, an inset of 20 CSS pixels becomes 60.
    const float s = uiScale();
    return Vec4(i.left, i.top, i.right, i.bottom) * s;
}

float WebPlatform::uiScale() const { return float(emscripten_get_device_pixel_ratio()); }

void WebPlatform::startTextInput() {
    SdlPlatform::startTextInput();
    page::call("startTextEntry");
}

void WebPlatform::stopTextInput() {
    SdlPlatform::stopTextInput();
    page::call("stopTextEntry");
}

bool WebPlatform::assetsArriving() const { return page::flag("assetsArriving"); }

bool WebPlatform::assetsToCome() const { return page::flag("assetsToCome"); }

bool WebPlatform::doSetFullscreen(bool on) { return page::flag(on ? "enterFullscreen" : "leaveFullscreen"); }

}  // namespace engine
