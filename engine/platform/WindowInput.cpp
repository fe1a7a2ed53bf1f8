#include "engine/platform/WindowInput.h"

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/platform/GlWindow.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/AdOverlayLayout.h"
#include "engine/services/AdSdk.h"

namespace engine {

bool WindowInput::takeScreenshotRequest() {
    const bool r = screenshotRequested_;
    screenshotRequested_ = false;
    return r;
}

void WindowInput::pointer(PointerEvent::Kind kind, Vec2 pixels) {
    using Kind = PointerEvent::Kind;
    if (AdSdk* ads = rt_.findService<AdSdk>(); ads && kind == Kind::Press) {
        const AdSdk::Overlay o = ads->overlay();
        const AdOverlayLayout l = adOverlayLayout(window_.drawableSize(), ads->options.bannerHeight);
        if (o.interstitial) {
            // The full-screen ad keeps every press from the game; only its close button reacts.
            adGesture_ = true;
            if (o.closeVisible && l.closeButton.contains(pixels)) ads->closeAd();
            return;
        }
        if (o.banner && l.banner.contains(pixels)) {
            adGesture_ = true;
            ads->clickBanner();
            return;
        }
    }
    if (adGesture_) {
        if (kind == Kind::Release) adGesture_ = false;
        return;
    }
    const PointerEvent e{kind, pixels};
    rt_.input().queue(e);
    if (options_.onPointerEvent) options_.onPointerEvent(rt_.time().frame + 1, e);
}

void WindowInput::key(Key k) {
    rt_.input().queueKey(k);
    if (options_.onKey) options_.onKey(rt_.time().frame + 1, k);
}

bool WindowInput::handle(const SDL_Event& e) {
    using Kind = PointerEvent::Kind;
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) rt_.setAppPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) rt_.setAppPaused(false);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        rt_.setAppPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        rt_.setAppPaused(false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches also arrive as mice; the finger events below are the ones used.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break;
        mouseDown_ = down;
        const Vec2 s = window_.pixelScale();
        pointer(down ? Kind::Press : Kind::Release, Vec2(float(e.button.x) * s.x, float(e.button.y) * s.y));
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        {
            const Vec2 s = window_.pixelScale();
            pointer(Kind::Move, Vec2(float(e.motion.x) * s.x, float(e.motion.y) * s.y));
        }
        break;
    case SDL_MOUSEWHEEL: {
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        rt_.input().queueWheel(y);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vec2 size = window_.drawableSize();
        const Vec2 p(e.tfinger.x * size.x, e.tfinger.y * size.y);
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown_ || mouseDown_) break;  // only the first finger is the pointer
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            pointer(Kind::Press, p);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            pointer(e.type == SDL_FINGERUP ? Kind::Release : Kind::Move, p);
        }
        break;
    }
    case SDL_TEXTINPUT:
        rt_.input().queueText(e.text.text);
        if (options_.onText) options_.onText(rt_.time().frame + 1, e.text.text);
        break;
    case SDL_TEXTEDITING:
        // An input method's text while it is composed; its result arrives as SDL_TEXTINPUT.
        rt_.input().queueComposition(e.edit.text);
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        const bool typing = SDL_IsTextInputActive() == SDL_TRUE;
        if ((k == SDLK_F12 || (k == SDLK_p && !typing)) && !e.key.repeat) screenshotRequested_ = true;
        if (!typing) break;
        const bool command = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        if (k == SDLK_BACKSPACE) key(Key::Backspace);
        else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) key(Key::Enter);
        else if (k == SDLK_ESCAPE) key(Key::Escape);
        else if (k == SDLK_LEFT) key(Key::Left);
        else if (k == SDLK_RIGHT) key(Key::Right);
        else if (k == SDLK_HOME) key(Key::Home);
        else if (k == SDLK_END) key(Key::End);
        else if (k == SDLK_DELETE) key(Key::Delete);
        else if (k == SDLK_v && command) key(Key::Paste);
        break;
    }
    default:
        break;
    }
    return true;
}

}  // namespace engine
