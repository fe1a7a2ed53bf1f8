#pragma once
// The UI's part of the frame: which control a press belongs to, button clicks, text-field focus
// and typing, list drags, and the draw list the renderer reads.
//
// Touch order: canvases by ascending `order`, and within a canvas, children over their parent
// and later siblings over earlier ones; the topmost control under a press takes it (buttons,
// text fields, lists, and panels that block touches). A taken press is not a gameplay press
// (Input::pointerBegan() reads false for it).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/text/TextEngine.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/LabelFit.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Button;
class Canvas;
class ListAdapterBase;
class TextInput;

class UiSystem : public System {
public:
    explicit UiSystem(Runtime& rt);
    ~UiSystem() override;

    void onInput(Runtime& rt) override;
    /// Rebuilds the draw list in frames that are drawn, once something drawn has changed.
    void onLateUpdate(Runtime& rt) override;
    void onSceneLoaded(Runtime& rt) override;
    /// True while the draw list is behind the screen: a change was noted after it was built in
    /// a frame that was drawn, so the next frame is drawn and builds it again.
    bool changing(const Runtime& rt) const override;
    /// While a text field is being edited: the next blink of its caret.
    double nextDeadline(const Runtime& rt) const override;

    /// What to draw this frame, back to front, in window pixels.
    const UiDrawList& drawList() const { return drawList_; }
    /// Goes up each time the draw list is built anew; the same number means the same list.
    unsigned long drawListVersion() const { return drawListVersion_; }
    /// Fills the draw list from the live canvases now (headless too), and tells the platform
    /// where the caret of the field being edited is when that has moved.
    void buildDrawList();
    /// The caret of the field being edited at the last build, the field's height tall (window
    /// pixels); false when no field is being edited.
    bool caretArea(Rect& out) const {
        out = caretArea_;
        return haveCaretArea_;
    }

    /// The UI object that would take a press at `pixels`, or null (gameplay gets it).
    Object* hitTest(Vec2 pixels);
    /// Centre of an object's rect in window pixels; (-1, -1) when it is not on a canvas.
    Vec2 centerOf(Object& o) const;
    /// Queues a press and a release at the control's centre, through the real input path (the
    /// click lands two frames later); false when the object is not on screen.
    bool tap(Object& control);
    /// Clicks a button or focuses a text field at once, without input; false for other objects.
    bool click(Object& control);

    /// The focus of the keys and the pad on the screen's buttons.
    const KeyFocus& keyFocus() const { return keyFocus_; }

    /// The text field being edited, or null.
    TextInput* focusedInput() const { return focused_.get(); }
    void setFocus(TextInput* input);

    /// The text module texts are shaped, fitted and drawn with; null when the UI face is
    /// missing (text is then left out of the draw list). Started on first use.
    text::TextEngine* textEngine();
    /// The folder of the faces, instead of the one the build filled (before the first use).
    void setFontFolder(std::string folder);

    /// Fraction of the original size a held button is drawn at.
    static constexpr float kPressedScale = 0.95f;
    /// The caret shows and hides for this long each, seconds.
    static constexpr double kCaretHalfPeriod = 0.5;
    /// Pixels a press inside a list may move before it becomes a drag of the list.
    static constexpr float kDragThreshold = 12.0f;

private:
    struct Entry {
        Object* object;
        UiPlacement placement;
        Rect clip;           ///< the area that shows (lists clip their rows)
        bool clipped;        ///< `clip` is narrower than the canvas
    };
    void collectCanvases();
    /// Places every active object under the live canvases, in draw order.
    void gather(bool visual);
    void gatherFrom(Object& o, const UiPlacement& parent, const Rect& clip, bool clipped, bool visual);
    void emit(const Entry& e, int labelClass);
    /// The size class of each entry's button label (-1: none), fitted for this build.
    void fitLabelClasses();
    /// The box a button label is fitted in: its rect less the button's inner margin.
    Rect labelBox(const Entry& e, const Button& b) const;
    UiDrawCommand& nextCommand(UiDrawCommand::Kind kind, const Entry& e);
    bool contains(Object& o, Vec2 pixels) const;
    void loadFonts();
    /// Remembers where the caret of an edited field's command is drawn, inside `field`.
    void noteCaret(const UiTextCommand& cmd, const Rect& field);
    /// Fits a line of `t` into `width` pixels and fills the command's text and size.
    void fitInto(UiTextCommand& cmd, std::string_view text, float width, float px, float minPx, bool cut);

    Runtime* rt_;
    UiDrawList drawList_;
    size_t used_ = 0;  ///< commands filled in this build; the rest are reused next time
    unsigned long drawListVersion_ = 0;
    bool builtOnce_ = false;
    unsigned long builtAtChanges_ = 0;  ///< ScreenChanges when the list was last built
    Vec2 builtForScreen_{0.0f};
    bool builtWithCaret_ = false;
    bool caretWasShown_ = false;  ///< the caret as the last frame showed it
    std::vector<Canvas*> canvases_;
    std::vector<Entry> entries_;
    std::vector<int> labelClass_;      ///< per entry: its label's size class, or -1
    LabelSizeClasses labelClasses_;

    Handle<Button> pressedButton_;
    Handle<TextInput> pressedInput_;
    Handle<TextInput> focused_;
    KeyFocus keyFocus_;
    Handle<ListAdapterBase> dragList_;
    bool dragStarted_ = false;
    Vec2 pressPosition_{0.0f}, lastPosition_{0.0f};

    std::string fontFolder_;
    std::unique_ptr<text::TextEngine> text_;
    bool fontsTried_ = false;
    std::string line_;                 ///< scratch: a text on one line
    std::string composed_;             ///< scratch: a field's text with its composition
    text::FittedLine fitted_;          ///< scratch: the last fitted line
    std::vector<std::pair<size_t, size_t>> wrapped_;
    bool textInputOn_ = false;
    Rect caretArea_, toldArea_;
    bool haveCaretArea_ = false;  ///< a field is being edited and drawn
    bool toldCaretArea_ = false;  ///< the platform knows `toldArea_` since text input started
};

}  // namespace engine
