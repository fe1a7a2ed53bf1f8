#pragma once
// The device as SDL sees it: links open in the desktop's handler, the clipboard is the
// desktop's, the screen is the window's drawable.
#include <string>

#include "engine/core/Platform.h"

struct SDL_Window;

namespace engine {

class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(SDL_Window* window) : window_(window) {}
    void setClipboard(const std::string& text) override;
    std::string clipboard() const override;
    /// The window's drawable size in pixels (more than its points on high-DPI screens).
    Vec2 screenSize() const override;
    /// A desktop window has no notch; GETAWAY_SAFE_AREA="left,top,right,bottom" (pixels) makes
    /// one up, to see a phone's insets on the desktop.
    Vec4 safeAreaInsets() const override;
    void startTextInput() override;
    void stopTextInput() override;
    /// Given in drawable pixels; SDL takes the window's points.
    void setTextInputArea(Vec2 min, Vec2 max) override;
    bool textInputActive() const;

protected:
    void doOpenUrl(const std::string& url) override;
    /// Full screen at the desktop's own resolution (no mode change), so the switch is quick.
    bool doSetFullscreen(bool on) override;

private:
    SDL_Window* window_;
};

}  // namespace engine
