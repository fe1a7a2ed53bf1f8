#pragma once
// What the engine asks of the device: links, clipboard, the screen. Headless runs record.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Trace;

class Platform {
public:
    virtual ~Platform() = default;
    /// Opens an address with the device's default handler; reports nothing back. Every address
    /// is reported to the trace ("open_url") before the device sees it; devices implement
    /// `doOpenUrl`.
    void openUrl(const std::string& url);
    /// The address under which the device's browser finds `page`, a web page shipped in the
    /// assets folder `assetsDir` ("policy/privacy.html"): a file address on a desktop; a web page
    /// overrides it with the copy its build stages beside the page.
    virtual std::string assetPageUrl(const std::string& assetsDir, const std::string& page) const;
    /// Set by the runtime that owns the platform.
    void setTrace(Trace* trace) { trace_ = trace; }
    virtual void setClipboard(const std::string& text) = 0;
    virtual std::string clipboard() const = 0;
    /// Offers a message to the device's share sheet. Without one (a desktop) the message goes
    /// to the clipboard, ready to paste.
    virtual void share(const std::string& subject, const std::string& text) {
        setClipboard(subject.empty() ? text : subject + "\n" + text);
    }
    /// Whether files of the assets folder are still on their way (a page fetches what its first
    /// screens do not need after they show); what loads a scene waits for them.
    virtual bool assetsArriving() const { return false; }
    /// Whether some files of the assets folder have not come yet, fetched or still to be asked
    /// for (a page asks for its later bundle only once the menu shows): what may look for such a
    /// file again later (the music) does not take its absence for good.
    virtual bool assetsToCome() const { return assetsArriving(); }
    /// Drawable size in pixels.
    virtual Vec2 screenSize() const = 0;
    /// The edges of the screen that system bars, notches and rounded corners cover, pixels:
    /// left, top, right, bottom. The UI keeps its controls inside what is left.
    virtual Vec4 safeAreaInsets() const { return Vec4(0.0f); }
    /// Device pixels per layout point (1 on a desktop monitor, 2 or 3 on phones): the minimum
    /// touch size is measured in points.
    virtual float uiScale() const { return 1.0f; }
    /// Text typed this frame (SDL text input in a window; injected headless).
    virtual void startTextInput() {}
    virtual void stopTextInput() {}
    /// Where the caret of the text being edited is, window pixels: an input method shows its
    /// candidate window beside it (below, where there is room), never over the text. Called
    /// while text input is on, each time the caret moves.
    virtual void setTextInputArea(Vec2 min, Vec2 max) {}
    /// Fills the screen with the game, or goes back to a window; reported to the trace
    /// ("fullscreen"). Devices without windows only remember it.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

protected:
    virtual void doOpenUrl(const std::string& url) = 0;
    /// False when the device could not change; the remembered state then stays as it was.
    virtual bool doSetFullscreen(bool on) { return true; }

private:
    Trace* trace_ = nullptr;
    bool fullscreen_ = false;
};

/// The headless device: nothing is opened, everything is remembered.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(Vec2 size = {540.0f, 960.0f}) : size_(size) {}
    void doOpenUrl(const std::string& url) override { opened.push_back(url); }
    void setClipboard(const std::string& text) override { clip_ = text; }
    std::string clipboard() const override { return clip_; }
    Vec2 screenSize() const override { return size_; }
    void setScreenSize(Vec2 s) { size_ = s; }
    Vec4 safeAreaInsets() const override { return insets_; }
    void setSafeAreaInsets(Vec4 insets) { insets_ = insets; }

    std::vector<std::string> opened;

private:
    Vec2 size_;
    Vec4 insets_{0.0f};
    std::string clip_;
};

}  // namespace engine
