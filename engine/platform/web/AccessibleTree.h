#pragma once
// The current screen's UI as a screen reader should hear it: every button with its label, every
// text, every text field, in the order they are drawn, and the screen's gestures that have no
// control (engine/ui/AccessibleGesture.h) as buttons first. The page mirrors it into real DOM
// elements (web/page/a11y.js); a press on a mirrored button clicks the game's button.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"

namespace engine {
class Runtime;

class AccessibleTree {
public:
    /// Walks the live canvases; what lies under a panel that covers the whole screen and blocks
    /// touches (a popup's backdrop) is left out, as it cannot be pressed either.
    void build(Runtime& rt, float cssPerPixel);
    /// The tree as JSON: {"version": n, "scene": "...", "items": [{"id", "key", "role", "object", "name",
    /// "rect": [x, y, w, h][, "value", "disabled"]}]}: `id` is an index for `press`, valid while
    /// `version` is; `key` stays with the object from tree to tree; `object` is its name (for tests); `rect` is where it shows, in
    /// CSS pixels (`cssPerPixel` of the window's pixels).
    const std::string& json() const { return json_; }
    unsigned long version() const { return version_; }
    /// Clicks the button (or focuses the field) `id` of tree `version`; false when the tree has
    /// changed since or the control is gone. A gesture's button (read as a button, `object` its
    /// name) plays the gesture: its pointer events are queued one a frame by `feed`.
    bool press(Runtime& rt, unsigned long version, int id);
    /// Called before each frame: queues the next event of a gesture being played into `input`,
    /// as the window queues a finger's; false when none is left.
    bool feed(Input& input);

private:
    struct Item {
        ObjectHandle object;
        std::string role;  ///< "button", "text", "field", "gesture"
        std::string name;
        std::string value;
        bool disabled = false;
        Rect rect;
        std::vector<Vec2> path;  ///< a gesture's points, window pixels
    };
    std::vector<Item> items_;
    std::deque<PointerEvent> playing_;
    std::string json_;
    unsigned long version_ = 0;
};

/// A label for a control that shows no text, from its object's name: "SettingsButton" reads
/// "Settings", "sound_toggle" reads "sound toggle".
std::string labelFromObjectName(const std::string& name);

}  // namespace engine
