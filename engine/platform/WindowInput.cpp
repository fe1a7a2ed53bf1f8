#include "engine/platform/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/PlayerSettings.h"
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

bool WindowInput::adOnTop() const {
    const AdSdk* ads = rt_.findService<AdSdk>();
    return ads && ads->overlay().interstitial;
}

void WindowInput::pressAd(bool back) {
    AdSdk* ads = rt_.findService<AdSdk>();
    if (!ads) return;
    // Back, or a press of the only control there is, closes the ad once it may be closed (as its
    // close button does); before that the key does nothing.
    if (ads->overlay().closeVisible) ads->closeAd();
    if (rt_.trace().enabled()) rt_.trace().emit("input", {{"to", "ad"}, {"key", back ? "back" : "press"}});
}

void WindowInput::key(Key k) {
    rt_.input().queueKey(k);
    if (options_.onKey) options_.onKey(rt_.time().frame + 1, k);
}

WindowInput::WindowInput(Runtime& rt, const GlWindow& window, const WindowOptions& options)
    : rt_(rt), window_(window), options_(options) {}

void WindowInput::startPads() {
    if (padsTried_) return;
    padsTried_ = true;
    padsOn_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsOn_) rt_.log().error(std::string("game pads are not available: ") + SDL_GetError());
}

WindowInput::~WindowInput() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (padsOn_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowInput::keyboard(int sym, int mod, bool down, bool repeat) {
    using Direction = PadPointer::Direction;
    PadPointer& pad = rt_.padPointer();
    const bool typing = SDL_IsTextInputActive() == SDL_TRUE;
    const bool alt = (mod & KMOD_ALT) != 0;
    if (down && !repeat) {
        if (sym == SDLK_F12) screenshotRequested_ = true;
        if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
            PlayerSettings::toggleFullscreen(rt_);
            return;
        }
    }
    if (typing) {
        // A text field being edited takes its editing keys; the letters arrive as text.
        if (!down) return;
        const bool command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        if (sym == SDLK_BACKSPACE) key(Key::Backspace);
        else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) key(Key::Enter);
        else if (sym == SDLK_ESCAPE) key(Key::Escape);
        else if (sym == SDLK_LEFT) key(Key::Left);
        else if (sym == SDLK_RIGHT) key(Key::Right);
        else if (sym == SDLK_HOME) key(Key::Home);
        else if (sym == SDLK_END) key(Key::End);
        else if (sym == SDLK_DELETE) key(Key::Delete);
        else if (sym == SDLK_v && command) key(Key::Paste);
        return;
    }
    if (repeat) return;
    if (adOnTop()) {
        // The full-screen ad covers the game: its keys are its own. A key going up still reaches
        // the pointer, so that nothing held from before stays held.
        if (down) {
            if (sym == SDLK_ESCAPE) pressAd(true);
            else if (sym == SDLK_SPACE || sym == SDLK_RETURN || sym == SDLK_KP_ENTER) pressAd(false);
            return;
        }
    }
    if (sym == SDLK_TAB) {
        if (down) rt_.input().queueNav((mod & KMOD_SHIFT) ? Nav::Previous : Nav::Next);
        return;
    }
    // On a screen of buttons the keys move the focus and press the focused one; a key that goes
    // up still reaches the pointer, so that nothing stays held when the screen changes.
    if (!pad.keysSteer() && down) {
        switch (sym) {
        case SDLK_SPACE: case SDLK_RETURN: case SDLK_KP_ENTER:
            if (!alt) rt_.input().queueNav(Nav::Press);
            return;
        case SDLK_LEFT: case SDLK_a: rt_.input().queueNav(Nav::Left); return;
        case SDLK_RIGHT: case SDLK_d: rt_.input().queueNav(Nav::Right); return;
        case SDLK_UP: case SDLK_w: rt_.input().queueNav(Nav::Up); return;
        case SDLK_DOWN: case SDLK_s: rt_.input().queueNav(Nav::Down); return;
        default: break;
        }
    }
    switch (sym) {
    case SDLK_ESCAPE:
        if (down) rt_.input().queueBack();
        break;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (!alt || !down) pad.setAction(down);
        break;
    case SDLK_LEFT: case SDLK_a: pad.setDirection(Direction::Left, down); break;
    case SDLK_RIGHT: case SDLK_d: pad.setDirection(Direction::Right, down); break;
    case SDLK_UP: case SDLK_w: pad.setDirection(Direction::Up, down); break;
    case SDLK_DOWN: case SDLK_s: pad.setDirection(Direction::Down, down); break;
    default: break;
    }
}

void WindowInput::padButton(int button, bool down) {
    using Direction = PadPointer::Direction;
    PadPointer& pad = rt_.padPointer();
    if (down && adOnTop()) {
        if (button == SDL_CONTROLLER_BUTTON_B) pressAd(true);
        else if (button == SDL_CONTROLLER_BUTTON_A) pressAd(false);
        return;
    }
    if (!pad.keysSteer() && down) {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_A: rt_.input().queueNav(Nav::Press); return;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: rt_.input().queueNav(Nav::Left); return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: rt_.input().queueNav(Nav::Right); return;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: rt_.input().queueNav(Nav::Up); return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: rt_.input().queueNav(Nav::Down); return;
        default: break;
        }
    }
    switch (button) {
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:  // the pad's Tab and Shift+Tab
        if (down) rt_.input().queueNav(Nav::Next);
        break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        if (down) rt_.input().queueNav(Nav::Previous);
        break;
    case SDL_CONTROLLER_BUTTON_A: pad.setAction(down); break;
    case SDL_CONTROLLER_BUTTON_B:
        if (down) rt_.input().queueBack();
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.setDirection(Direction::Left, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.setDirection(Direction::Right, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.setDirection(Direction::Up, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.setDirection(Direction::Down, down); break;
    default: break;
    }
}

void WindowInput::stickMoved() {
    PadPointer& pad = rt_.padPointer();
    if (adOnTop()) {
        // Nothing behind the ad is steered or focused; the stick counts again once it is gone.
        pad.setStick(Vec2(0.0f));
        stickNav_ = true;
        return;
    }
    if (pad.keysSteer()) {
        pad.setStick(stick_);
        stickNav_ = false;
        return;
    }
    // On a screen of buttons a push of the stick moves the focus once; it moves again after the
    // stick has come back towards its rest.
    pad.setStick(Vec2(0.0f));
    const float ax = std::abs(stick_.x), ay = std::abs(stick_.y);
    if (std::max(ax, ay) < kStickRelease) stickNav_ = false;
    if (stickNav_ || std::max(ax, ay) < kStickPush) return;
    stickNav_ = true;
    if (ax > ay) rt_.input().queueNav(stick_.x < 0.0f ? Nav::Left : Nav::Right);
    else rt_.input().queueNav(stick_.y < 0.0f ? Nav::Up : Nav::Down);
}

bool WindowInput::handle(const SDL_Event& e) {
    using Kind = PointerEvent::Kind;
    switch (e.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        // Out of focus the game stands still as it does in the background on a phone; it goes
        // on when the window has the focus again (a restored window gets it back).
        if (!options_.pauseWhenUnfocused) break;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            rt_.setAppPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) rt_.setAppPaused(false);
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
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        {
            const Vec2 s = window_.pixelScale();
            const Vec2 at(float(e.motion.x) * s.x, float(e.motion.y) * s.y);
            rt_.padPointer().follow(at);
            if (mouseDown_) pointer(Kind::Move, at);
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
        // An input method's text while it is composed, with its cursor in characters; its
        // result arrives as SDL_TEXTINPUT.
        rt_.input().queueComposition(e.edit.text, e.edit.start);
        break;
    case SDL_TEXTEDITING_EXT:
        // The same, for a composition too long for the event's own buffer; the text is ours to free.
        rt_.input().queueComposition(e.editExt.text ? e.editExt.text : "", e.editExt.start);
        SDL_free(e.editExt.text);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyboard(e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < pads_.size(); ++i)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
                SDL_GameControllerClose(pads_[i]);
                pads_.erase(pads_.begin() + long(i));
                break;
            }
        rt_.padPointer().setStick(Vec2(0.0f));
        rt_.padPointer().setAction(false);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = float(e.caxis.value) / 32767.0f;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = float(e.caxis.value) / 32767.0f;
        else break;
        stickMoved();
        break;
    default:
        break;
    }
    return true;
}

}  // namespace engine
