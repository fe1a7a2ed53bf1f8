/*
 * Turns pointer, wheel, text and back input into button clicks, text-field focus and list drags,
 * and flattens the object tree into a draw list. gather() lays the live canvases out into
 * entries_, back to front; hitTest() reads it from the end and buildDrawList() from the start, and
 * both refill it first. onInput() remembers a press as handles to a button, a text field and a
 * list, and later frames settle which one gets it. onLateUpdate() rebuilds the list when the
 * change count, the screen size or the caret's blink differs from the last build. Within a build,
 * gather(), fitLabelClasses() and emit() must run in that order.
 */
#include "engine/ui/UiSystem.h"


#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"

namespace engine {

namespace {

// Treats a disabled component as absent. It looks at the component's own switch and not at whether
// the object is active, so callers check that separately, as gatherFrom() does by skipping
// inactive objects.
template <class T>
T* liveComponent(const Object& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

/// The list a press on `o` may turn into a drag of: `o` itself or its nearest list ancestor.
ListAdapterBase* listAround(Object* o) {
    // Starts at the object itself, so a press on a list's bare area finds that list; a null `o`
    // skips the loop and gives null, which lets callers pass a hitTest() result unchecked.
    for (; o; o = o->parent())
        if (ListAdapterBase* l = liveComponent<ListAdapterBase>(*o)) return l;
    return nullptr;
}

// The draw list's number for an alignment: 0 left, 2 right, and 1 for whatever is neither.
int alignIndex(TextAlign a) { return a == TextAlign::Left ? 0 : a == TextAlign::Right ? 2 : 1; }

}  // namespace

UiSystem::UiSystem(Runtime& rt) : rt_(&rt), fontFolder_(text::defaultFontFolder()) {}
UiSystem::~UiSystem() = default;

// --- layout walk ----------------------------------------------------------------

void UiSystem::collectCanvases() {
    // Looks at root objects alone, so a Canvas on a child object is not collected. The pointers
    // are raw and are gathered afresh on each call.
    canvases_.clear();
    for (Object* r : rt_->roots())
        if (r->activeInHierarchy() && !r->destroyRequested())
            if (Canvas* c = liveComponent<Canvas>(*r)) canvases_.push_back(c);
    // Stable, so canvases of equal `order` keep the order of their roots: orders 1, 0, 1 become 0,
    // then the first 1, then the second.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
}

// `visual` shrinks held buttons to kPressedScale and is meant for drawing. Hit tests pass false,
// so a button does not lose its edge from under a finger that is holding it.
void UiSystem::gather(bool visual) {
    collectCanvases();
    entries_.clear();
    for (Canvas* c : canvases_) {
        const UiPlacement root = rootPlacement(*c);
        // The canvas's own object goes in before its children, so a panel on the root is drawn
        // beneath them and hit after them.
        entries_.push_back({&c->object(), root, root.rect, false});
        for (Object* child : c->object().children()) gatherFrom(*child, root, root.rect, false, visual);
    }
}

// Depth first, parent before children, siblings in order: the position in entries_ is the drawing
// order. An inactive object returns at once and takes its whole subtree with it.
void UiSystem::gatherFrom(Object& o, const UiPlacement& parent, const Rect& clip, bool clipped, bool visual) {
    if (!o.activeSelf()) return;
    Vec2 extra(1.0f);
    if (visual)
        if (Button* b = liveComponent<Button>(o); b && b->pressed()) extra = Vec2(kPressedScale);
    const UiPlacement p = placeInParent(o, parent, extra);
    // The entry gets the clip handed down from above; a list narrows the clip for its children and
    // not for itself.
    entries_.push_back({&o, p, clip, clipped});
    Rect childClip = clip;
    bool childClipped = clipped;
    if (liveComponent<ListAdapterBase>(o)) {
        // Intersecting makes nested lists add up: with rows clipped to y 100..300, a list inside
        // them at 250..350 clips its own rows to 250..300.
        childClip = clip.intersect(p.rect);
        childClipped = true;
    }
    for (Object* child : o.children()) gatherFrom(*child, p, childClip, childClipped, visual);
}

Object* UiSystem::hitTest(Vec2 pixels) {
    gather(false);
    // Walks from the last entry down, so the first match is the topmost one.
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        // Both tests are needed: a row scrolled out of its list still has a rect, but the point
        // then lies outside the list's clip.
        if (!e.clip.contains(pixels) || !e.placement.rect.contains(pixels)) continue;
        const Object& o = *e.object;
        // `interactable` is not asked here, so a greyed-out button still takes the press and
        // shields what lies under it. Plain texts and panels that don't block are passed over.
        if (liveComponent<Button>(o) || liveComponent<TextInput>(o) || liveComponent<ListAdapterBase>(o))
            return e.object;
        if (Panel* p = liveComponent<Panel>(o); p && p->blocksTouches()) return e.object;
    }
    return nullptr;
}

bool UiSystem::contains(Object& o, Vec2 pixels) const {
    if (!o.activeInHierarchy()) return false;
    UiPlacement p;
    // Needs a placement as well as the point inside it, so an object that is not under a canvas
    // contains nothing.
    return placementOf(o, p) && p.rect.contains(pixels);
}

Vec2 UiSystem::centerOf(Object& o) const {
    UiPlacement p;
    return placementOf(o, p) ? p.rect.center() : Vec2(-1.0f);
}

// --- input ------------------------------------------------------------------------

void UiSystem::setFocus(TextInput* input) {
    TextInput* old = focused_.get();
    if (old == input) return;
    // Noted before the fields change, because a field gaining or losing focus draws differently
    // (placeholder, caret, scrolling).
    ScreenChanges::note();
    if (old) {
        old->focused_ = false;
        old->endComposition();  // the input method drops what it was composing with the focus
    }
    focused_ = input;
    if (input) input->focused_ = true;
    const bool want = input != nullptr;
    // The platform hears of text input when the wanted state flips. Going straight from one field
    // to another leaves it running. Clearing toldCaretArea_ makes the next build report the caret
    // even where it equals the last area told.
    if (want != textInputOn_) {
        textInputOn_ = want;
        toldCaretArea_ = false;
        if (want) rt_->platform().startTextInput();
        else rt_->platform().stopTextInput();
    }
}

void UiSystem::onInput(Runtime& rt) {
    rt_ = &rt;
    Input& in = rt.input();

    if (!focused_ && textInputOn_) setFocus(nullptr);  // the field went away while focused
    // Runs before the text events, so a field that was disabled or hidden receives none of this
    // frame's typing.
    if (TextInput* f = focused_.get(); f && !f->isActiveAndEnabled()) setFocus(nullptr);
    for (const TextEvent& e : in.textEvents()) {
        // Read again for each event: if applying one ends the focus, the remaining events are
        // dropped.
        TextInput* f = focused_.get();
        if (!f) break;
        f->apply(e);
    }

    // Back leaves a text field first; otherwise the screen's back key answers.
    if (in.backPressed()) {
        if (focused_) setFocus(nullptr);
        else pressBack(rt);
    }

    keyFocus_.update(rt, *this);

    const Vec2 pos = in.pointerPosition();
    // The wheel goes to the list around whatever is under the pointer, so it works over a button
    // in a row. A blocking panel on top, with no list around it, stops the wheel.
    if (in.wheel() != 0.0f)
        if (ListAdapterBase* l = listAround(hitTest(pos))) l->wheel(in.wheel());

    // A new press first clears what an earlier one left behind, so one that never saw its release
    // cannot click later.
    if (in.rawBegan()) {
        pressedButton_.reset();
        pressedInput_.reset();
        dragList_.reset();
        dragStarted_ = false;
        pressPosition_ = lastPosition_ = pos;
        Object* hit = hitTest(pos);
        TextInput* input = hit ? liveComponent<TextInput>(*hit) : nullptr;
        // Editing ends on the press, while a new field is focused on the release. Pressing the
        // focused field itself keeps the focus.
        if (focused_ && input != focused_.get()) setFocus(nullptr);  // a tap elsewhere ends editing
        // Returning before takeForUi() leaves the press to gameplay.
        if (!hit) return;
        in.takeForUi();
        // A button that is not interactable has already had its press taken but is not remembered,
        // so the release clicks nothing.
        if (Button* b = liveComponent<Button>(*hit); b && b->interactable) {
            pressedButton_ = b;
            b->setPressed(true);
        }
        if (input && input->interactable) pressedInput_ = input;
        // Remembered beside the button or field: until the pointer passes kDragThreshold, the
        // press may still become either a click or a drag.
        dragList_ = listAround(hit);
        return;
    }

    if (in.rawHeld() && in.takenByUi()) {
        if (ListAdapterBase* l = dragList_.get()) {
            // Measured in a straight line from the press, in any direction: from (100, 100), a
            // move to (100, 110) is 10 pixels and still a press, while (100, 113) starts a drag.
            if (!dragStarted_ && glm::length(pos - pressPosition_) > kDragThreshold) {
                // The finger is scrolling the list, not pressing a row's control.
                dragStarted_ = true;
                l->beginDrag();
                // Forgetting the button and the field here is what keeps the release after a drag
                // from clicking or focusing the row's control.
                if (Button* b = pressedButton_.get()) b->setPressed(false);
                pressedButton_.reset();
                pressedInput_.reset();
            }
            // Moves by the step since the last frame, not since the press, so the list does not
            // jump by the threshold: at y 100, 108, 114 the drag starts in the third frame and
            // moves 6.
            if (dragStarted_) l->dragBy(pos.y - lastPosition_.y, float(rt.time().deltaTime));
        }
        // Follows the pointer: sliding off the button releases its look, and sliding back presses
        // it again before the finger lifts.
        if (Button* b = pressedButton_.get()) b->setPressed(contains(b->object(), pos));
        lastPosition_ = pos;
    }

    if (in.rawEnded()) {
        if (Button* b = pressedButton_.get()) {
            // Released before the click, so whatever the click runs finds the button no longer
            // held.
            b->setPressed(false);
            if (b->isActiveAndEnabled() && contains(b->object(), pos)) b->click();
        }
        // Focusing waits for the release so that a drag that begins on a field scrolls the list
        // without starting text input.
        if (TextInput* t = pressedInput_.get(); t && t->isActiveAndEnabled() && contains(t->object(), pos))
            setFocus(t);
        // Called just when beginDrag() was, so the list sees the two in pairs.
        if (ListAdapterBase* l = dragList_.get(); l && dragStarted_) l->endDrag();
        pressedButton_.reset();
        pressedInput_.reset();
        dragList_.reset();
        dragStarted_ = false;
    }
}

// True means the events were queued, not that the control was clicked: the press goes through
// hitTest(), so something on top of the centre takes it instead.
bool UiSystem::tap(Object& control) {
    if (!control.activeInHierarchy()) return false;
    UiPlacement p;
    if (!placementOf(control, p) || p.rect.empty()) return false;
    const Vec2 c = p.rect.center();
    rt_->input().queue({PointerEvent::Kind::Press, c});
    rt_->input().queue({PointerEvent::Kind::Release, c});
    return true;
}

bool UiSystem::click(Object& control) {
    // Skips hit testing, so a covered control responds too. An object with both a button and a
    // text field is clicked as a button.
    if (Button* b = liveComponent<Button>(control)) {
        b->click();
        return true;
    }
    if (TextInput* t = liveComponent<TextInput>(control)) {
        t->setFocused(true);
        return true;
    }
    return false;
}

void UiSystem::onSceneLoaded(Runtime&) {
    // A press begun before the load is forgotten, so its release clicks, focuses and scrolls
    // nothing in the new scene.
    pressedButton_.reset();
    pressedInput_.reset();
    dragList_.reset();
    dragStarted_ = false;
    if (!focused_) setFocus(nullptr);
}

// --- fonts ------------------------------------------------------------------------

void UiSystem::setFontFolder(std::string folder) {
    // Drops the current engine and allows a new attempt, so the next textEngine() call loads from
    // the new folder. Pointers it returned earlier are dangling from here on.
    fontFolder_ = std::move(folder);
    text_.reset();
    fontsTried_ = false;
}

void UiSystem::loadFonts() {
    if (fontsTried_) return;
    // Set before the attempt, so a missing font is logged once rather than in each frame; a new
    // folder clears it.
    fontsTried_ = true;
    auto engine = std::make_unique<text::TextEngine>(fontFolder_);
    std::string error;
    if (!engine->fonts().usable(&error)) {
        rt_->log().error("UI font: " + error + " (the build copies the faces there); text is not drawn");
        return;
    }
    // Kept only once the fonts proved usable; until then text_ stays null, and emit() leaves texts
    // out on that sign.
    text_ = std::move(engine);
}

text::TextEngine* UiSystem::textEngine() {
    loadFonts();
    return text_.get();
}

// Callers must have checked textEngine() first, since text_ is used without a test. `s` must not
// view line_, which is overwritten here.
void UiSystem::fitInto(UiTextCommand& cmd, std::string_view s, float width, float px, float minPx, bool cut) {
    const int size = std::max(1, int(std::lround(px)));
    // Without a minimum, a line may shrink to 60% of its size: 40 px goes down to 24. Passing the
    // smaller of both sizes below keeps a minimum of 30 on a 20 px text from exceeding its start.
    const int smallest = std::max(1, int(std::lround(minPx > 0.0f ? minPx : px * 0.6f)));
    text::oneLine(s, line_);
    text::fitLine(text_->shaper(), line_, cmd.bold ? text::Style::Bold : text::Style::Regular, width, size,
                  std::min(size, smallest), cut, fitted_);
    cmd.text.assign(fitted_.text);
    cmd.pixelSize = float(fitted_.pixelSize);
}

// --- draw list --------------------------------------------------------------------

namespace {
// A frame that ends a hair short of a blink (game time sums 1/60 s steps) counts as on it.
constexpr double kBlinkSlack = 1e-6;
/// The caret shows in the first half of each blink period.
bool caretShown(double time) {
    // With a half period of 0.5 the cycle lasts 1 s: time 2.3 leaves 0.3 and shows the caret, 2.7
    // leaves 0.7 and hides it.
    return std::fmod(time + kBlinkSlack, 2.0 * UiSystem::kCaretHalfPeriod) < UiSystem::kCaretHalfPeriod;
}
}  // namespace

void UiSystem::onLateUpdate(Runtime& rt) {
    rt_ = &rt;
    // A blink of the caret is a change of the screen like any other: its frame is drawn.
    const bool caret = focused_ && caretShown(rt.time().time);
    // Done before the early return below, so a blink is noted in frames that are not drawn too.
    if (caret != caretWasShown_) {
        caretWasShown_ = caret;
        ScreenChanges::note();
    }
    if (!rt.drawsThisFrame()) return;
    // The layout and the draw list stay as they are until something drawn changes (every setter
    // of drawn state notes it), the screen is resized or the caret blinks.
    const Vec2 screen = rt.platform().screenSize();
    if (builtOnce_ && ScreenChanges::count() == builtAtChanges_ && screen == builtForScreen_ && caret == builtWithCaret_)
        return;
    buildDrawList();
    builtOnce_ = true;
    // Read after the build, so changes noted while building count as included; read before, they
    // would force another build next frame.
    builtAtChanges_ = ScreenChanges::count();
    builtForScreen_ = screen;
    builtWithCaret_ = caret;
    ++drawListVersion_;
}

bool UiSystem::changing(const Runtime& rt) const {
    // False until a first list exists, so there must have been one build before a change can ask
    // for another.
    return rt.rendering() && builtOnce_ && builtAtChanges_ != ScreenChanges::count();
}

double UiSystem::nextDeadline(const Runtime& rt) const {
    if (!focused_) return kNever;
    // The next multiple of the half period: at 1.2 s, floor(2.4) + 1 = 3 gives 1.5 s. The same
    // slack as in caretShown() makes a frame a hair before 1.5 aim for 2.0 instead of the blink it
    // already shows.
    return (std::floor((rt.time().time + kBlinkSlack) / kCaretHalfPeriod) + 1.0) * kCaretHalfPeriod;
}

UiDrawCommand& UiSystem::nextCommand(UiDrawCommand::Kind kind, const Entry& e) {
    // Commands (and their strings) are reused from frame to frame so a steady frame allocates nothing.
    if (used_ == drawList_.commands.size()) drawList_.commands.push_back({kind, {}, {}});
    // The reference holds until the next call, which may grow the vector. Apart from the kind and
    // clip set here, the command keeps its old values, so the caller must set each field that
    // matters.
    UiDrawCommand& c = drawList_.commands[used_++];
    c.kind = kind;
    c.clipped = e.clipped;
    c.clipMin = e.clip.min;
    c.clipMax = e.clip.max;
    return c;
}

Rect UiSystem::labelBox(const Entry& e, const Button& b) const {
    // The button as drawn now: a held one is shrunk, and its margin with it.
    Rect r = e.placement.rect;
    const float unpressed = b.pressed() ? 1.0f / kPressedScale : 1.0f;
    // The inset is worked out at rest size and scaled back: a button 100 px high is 95 when held,
    // is measured as 100 again, and a 10 px inset becomes 9.5.
    const float inset = labelInset(b, r.height() * unpressed, e.placement.pixelScale * unpressed) / unpressed;
    r.min.x += inset;
    // An inset wider than the button gives a box of zero width, not an inverted one: 0..10 with
    // inset 8 becomes 8..8.
    r.max.x = std::max(r.min.x, r.max.x - inset);
    return r;
}

// Works in two passes: the first puts each label in a size class, the second fits each from its
// class's start size and reports the result. emit() reads the shared size after both.
void UiSystem::fitLabelClasses() {
    labelClasses_.clear();
    // Filled before the font check, because buildDrawList() indexes it for each entry even when
    // there is no font.
    labelClass_.assign(entries_.size(), -1);
    if (!textEngine()) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const Text* t = liveComponent<Text>(*e.object);
        const Button* b = t && !t->wrap && !t->text().empty() ? labelButton(*e.object) : nullptr;
        if (!b) continue;
        labelClass_[i] = labelClasses_.classOf(*b, t->fontSize * e.placement.pixelScale.y);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int cls = labelClass_[i];
        if (cls < 0) continue;
        const Entry& e = entries_[i];
        // Both dereferences rest on the first pass: a class of 0 or more means the text and its
        // button were found.
        const Text& t = *liveComponent<Text>(*e.object);
        const Button& b = *labelButton(*e.object);
        const float start = labelClasses_.startOf(cls), ownPx = t.fontSize * e.placement.pixelScale.y;
        const float minPx = t.minFontSize > 0.0f ? t.minFontSize * e.placement.pixelScale.y : ownPx * 0.6f;
        const int size = std::max(1, int(std::lround(start)));
        // A pressed button's rect is shrunk; its label is measured at the size it has at rest.
        const float unpressed = b.pressed() ? 1.0f / kPressedScale : 1.0f;
        text::oneLine(t.text(), line_);
        // Fitted without cutting, as just the size is wanted; the text itself is fitted again in
        // emit().
        text::fitLine(text_->shaper(), line_, t.bold ? text::Style::Bold : text::Style::Regular,
                      labelBox(e, b).width() * unpressed, size, std::min(size, std::max(1, int(std::lround(minPx)))),
                      false, fitted_);
        labelClasses_.fits(cls, float(fitted_.pixelSize));
    }
}

void UiSystem::emit(const Entry& e, int labelClass) {
    const Rect& r = e.placement.rect;
    // Rows scrolled fully out of their list end here and cost no commands.
    if (r.empty() || e.clip.intersect(r).empty()) return;
    const Object& o = *e.object;
    const Vec2 k = e.placement.pixelScale;
    // The smaller axis keeps corners round under uneven scaling: a radius of 8 at scale (2, 1) is
    // 8 px.
    const float radiusScale = std::min(k.x, k.y);
    const bool haveFont = textEngine() != nullptr;
    // Components draw in the order they sit on the object, so a panel placed before a text lies
    // behind it.
    for (const auto& comp : o.components()) {
        if (!comp->enabled()) continue;
        Component* c = comp.get();
        if (auto* p = dynamic_cast<Panel*>(c)) {
            if (p->color.a <= 0.0f) continue;
            UiRectCommand& cmd = nextCommand(UiDrawCommand::Kind::Rect, e).rect;
            cmd.min = r.min, cmd.max = r.max, cmd.color = p->color;
            cmd.cornerRadius = p->cornerRadius * radiusScale;
            cmd.texture = p->texture;
        } else if (auto* b = dynamic_cast<Button*>(c)) {
            Color col = b->pressed() ? b->pressedColor : b->color;
            // Applied after the pressed colour is chosen and leaves alpha alone: pure red (1, 0,
            // 0) becomes (0.84, 0.24, 0.24).
            if (!b->interactable) col = Color(Vec3(col) * 0.6f + Vec3(0.4f * 0.6f), col.a);  // greyed out
            if (col.a <= 0.0f) continue;
            UiRectCommand& cmd = nextCommand(UiDrawCommand::Kind::Rect, e).rect;
            cmd.min = r.min, cmd.max = r.max, cmd.color = col;
            cmd.cornerRadius = b->cornerRadius * radiusScale;
            cmd.texture = b->texture;
        } else if (auto* t = dynamic_cast<Text*>(c)) {
            if (t->text().empty() || t->color().a <= 0.0f || !haveFont) continue;
            UiTextCommand& cmd = nextCommand(UiDrawCommand::Kind::Text, e).text;
            cmd.min = r.min, cmd.max = r.max;
            cmd.color = t->color();
            cmd.align = alignIndex(t->align);
            cmd.startRight = e.placement.mirrored;
            cmd.bold = t->bold;
            cmd.wrap = t->wrap;
            cmd.caret = false;
            // Reset because the reused command may have held an edited field's caret and marks in
            // the last build.
            cmd.markBegin = cmd.markEnd = 0;
            cmd.scrollToCaret = false;
            const float px = t->fontSize * k.y, minPx = t->minFontSize * k.y;
            if (t->wrap) {
                // A block of lines shrinks until it fits the box's height.
                const int size = std::max(1, int(std::lround(px)));
                const int smallest = std::max(1, int(std::lround(minPx > 0.0f ? minPx : px * 0.6f)));
                cmd.text = t->text();
                cmd.pixelSize = float(text::fitWrapped(text_->shaper(), cmd.text,
                                                       t->bold ? text::Style::Bold : text::Style::Regular, r.width(),
                                                       r.height(), size, std::min(size, smallest), wrapped_));
            } else if (labelClass >= 0) {
                // A button's label: inside the button's inner margin, at its row's size.
                const Rect box = labelBox(e, *labelButton(o));
                // Narrowed sideways alone; the label keeps the button's full height.
                cmd.min.x = box.min.x, cmd.max.x = box.max.x;
                const float classPx = labelClasses_.sizeOf(labelClass);
                // The default floor comes from the label's own size: 40 px in a class of 30 may
                // shrink to 24, not 18. Capping it at the class size covers a minimum above it.
                // What still doesn't fit is cut.
                fitInto(cmd, t->text(), box.width(), classPx, std::min(classPx, minPx > 0.0f ? minPx : px * 0.6f), true);
            } else {
                fitInto(cmd, t->text(), r.width(), px, minPx, true);
            }
        } else if (auto* in = dynamic_cast<TextInput*>(c)) {
            if (!haveFont) continue;
            const bool empty = in->getText().empty();
            // The caret blinks twice a second while the field is being edited.
            const bool caret = in->focused() && caretShown(rt_->time().time);
            if (empty && in->placeholder.empty() && !caret) continue;
            UiTextCommand& cmd = nextCommand(UiDrawCommand::Kind::Text, e).text;
            const Vec2 pad(in->padding * k.x, 0.0f);
            // Padding wider than half the field gives an empty box rather than one with its edges
            // swapped.
            cmd.min = r.min + pad, cmd.max = glm::max(r.max - pad, r.min + pad);
            cmd.align = alignIndex(in->align);
            cmd.startRight = e.placement.mirrored;
            cmd.bold = false;
            cmd.wrap = false;
            cmd.caret = caret;
            cmd.markBegin = cmd.markEnd = 0;
            const float px = in->fontSize * k.y, minPx = in->minFontSize * k.y;
            // The placeholder gives way as soon as the field is focused, even while it is still
            // empty.
            if (empty && !in->focused()) {
                fitInto(cmd, in->placeholder, cmd.max.x - cmd.min.x, px, minPx, true);
                cmd.color = in->placeholderColor;
                cmd.caretAt = size_t(-1);
                cmd.scrollToCaret = false;
            } else {
                // What the field shows: its text with the composition at the caret. While it
                // is edited a long text scrolls to the caret instead of being cut.
                const std::string& value = in->getText();
                // Clamped because append() below throws when its start lies past the end of the
                // text.
                const size_t at = std::min(in->caret(), value.size());
                // With "Hello", the caret at 2 and the composition "xy", this builds "Hexyllo".
                composed_.assign(value, 0, at);
                composed_.append(in->composition());
                const size_t markEnd = composed_.size();
                composed_.append(value, at, std::string::npos);
                // Offsets are taken from prefixes passed through oneLine(), so they count in the
                // text as drawn even where that changes its length. In "Hexyllo" the mark runs
                // from 2 to 4, and a composition caret of 1 gives caretAt 3.
                text::oneLine(std::string_view(composed_).substr(0, at), line_);
                const size_t markBegin = line_.size();
                text::oneLine(std::string_view(composed_).substr(0, markEnd), line_);
                const size_t compositionEnd = line_.size();
                // The caret stands where the input method's cursor is inside its composition.
                text::oneLine(std::string_view(composed_).substr(0, at + in->compositionCaret()), line_);
                const size_t caretAt = line_.size();
                // Overwrites line_, so the three offsets had to be taken before. Not cutting a
                // focused field's text keeps them pointing at the right characters.
                fitInto(cmd, composed_, cmd.max.x - cmd.min.x, px, minPx, !in->focused());
                cmd.color = in->textColor;
                cmd.caretAt = caretAt;
                cmd.markBegin = markBegin;
                cmd.markEnd = compositionEnd;
                cmd.scrollToCaret = in->focused();
                // Comes last, since noteCaret() reads the command's text, size, box and caret
                // settings.
                if (in->focused()) noteCaret(cmd, r);
            }
        }
    }
}

void UiSystem::noteCaret(const UiTextCommand& cmd, const Rect& field) {
    // Where the painter draws the caret: the same line, at the same pen.
    const int px = std::max(1, int(std::lround(cmd.pixelSize)));
    const text::ShapedLine& line = text_->shaper().shape(cmd.text, px);
    const float pen = text::linePen(line, cmd.align, cmd.min.x, cmd.max.x, cmd.scrollToCaret, cmd.caretAt, cmd.startRight);
    // Kept inside the padded box, so the area reported to the platform does not leave the field.
    const float x = std::clamp(std::round(pen + line.caretX(std::min(cmd.caretAt, cmd.text.size()))), cmd.min.x,
                               cmd.max.x);
    caretArea_ = Rect{Vec2(x, field.min.y), Vec2(x + text::caretWidth(px), field.max.y)};
    haveCaretArea_ = true;
}

void UiSystem::buildDrawList() {
    gather(true);
    used_ = 0;
    // Set again by emit() if an edited field is drawn in this build; otherwise no caret area is
    // told.
    haveCaretArea_ = false;
    fitLabelClasses();
    for (size_t i = 0; i < entries_.size(); ++i) emit(entries_[i], labelClass_[i]);
    // The keys' focus: a ring around the focused button, over everything.
    if (const Button* b = keyFocus_.shown()) {
        // A focused button without an entry gets no ring. The ring uses that entry's clip, so a
        // list cuts it off like the button.
        for (const Entry& e : entries_) {
            if (e.object != &b->object()) continue;
            const Rect& r = e.placement.rect;
            const Vec2 screen = rt_->platform().screenSize();
            const float w = std::max(2.0f, std::round(KeyFocus::kRingShare * std::min(screen.x, screen.y)));
            // Top and bottom bars reach over the corners, the side bars fill the height between:
            // for a button at (10, 20)..(110, 60) with w 2, the top is (8, 18)..(112, 20) and the
            // left (8, 20)..(10, 60).
            const Rect sides[4] = {{{r.min.x - w, r.min.y - w}, {r.max.x + w, r.min.y}},
                                   {{r.min.x - w, r.max.y}, {r.max.x + w, r.max.y + w}},
                                   {{r.min.x - w, r.min.y}, {r.min.x, r.max.y}},
                                   {{r.max.x, r.min.y}, {r.max.x + w, r.max.y}}};
            for (const Rect& s : sides) {
                UiRectCommand& cmd = nextCommand(UiDrawCommand::Kind::Rect, e).rect;
                cmd.min = s.min, cmd.max = s.max, cmd.color = Color(1.0f, 0.84f, 0.29f, 1.0f);
                cmd.cornerRadius = 0.0f;
                cmd.texture.clear();
            }
            break;
        }
    }
    // Drops commands left over from a longer earlier build, which would otherwise still be drawn.
    drawList_.commands.resize(used_, UiDrawCommand{UiDrawCommand::Kind::Rect, {}, {}});
    // The input method puts its candidate window beside the caret of the field being edited.
    if (haveCaretArea_ && textInputOn_ && (!toldCaretArea_ || caretArea_ != toldArea_)) {
        rt_->platform().setTextInputArea(caretArea_.min, caretArea_.max);
        toldArea_ = caretArea_;
        toldCaretArea_ = true;
    }
}

}  // namespace engine
