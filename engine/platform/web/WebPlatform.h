#pragma once
// The device as a web page sees it: links open in a new tab, the share sheet is the browser's
// (or the clipboard), the safe area is the page's CSS insets, text is typed into a hidden field
// that brings up the phone's keyboard, and the files the first screens do not need arrive
// after them (the page fetches them; see web/page.js).
#include <string>

#include "engine/platform/SdlPlatform.h"

namespace engine {

class WebPlatform : public SdlPlatform {
public:
    explicit WebPlatform(SDL_Window* window) : SdlPlatform(window) {}
    void setClipboard(const std::string& text) override;
    /// The last text this page copied (a page may not read the system clipboard unasked).
    std::string clipboard() const override { return copied_; }
    /// `navigator.share` where the browser has it, else the clipboard.
    void share(const std::string& subject, const std::string& text) override;
    /// The CSS `env(safe-area-inset-*)` of the page, in drawable pixels.
    Vec4 safeAreaInsets() const override;
    /// Drawable pixels per CSS pixel.
    float uiScale() const override;
    void startTextInput() override;
    void stopTextInput() override;
    bool assetsArriving() const override;
    bool assetsToCome() const override;
    /// The copy of the page that the build stages beside the game's page, relative to it.
    std::string assetPageUrl(const std::string& assetsDir, const std::string& page) const override { return page; }

protected:
    void doOpenUrl(const std::string& url) override;
    /// The page's full-screen mode (the browser may refuse it outside a tap).
    bool doSetFullscreen(bool on) override;

private:
    std::string copied_;
};

}  // namespace engine
