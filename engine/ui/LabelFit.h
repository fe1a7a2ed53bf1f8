#pragma once
// How a button's label fits its button, in every language.
//
// A label is a one-line `Text` on an object right under a `Button`. It keeps an inner margin from
// the button's sides (a tenth of the button's height, or a quarter of its corner radius where that is
// more, so that a pill's round ends stay clear), and it is drawn in its button's size class: the
// buttons of one shape under one parent (a menu's row of small buttons, a popup's switches) draw
// their labels at one size, the smallest at which every one of them fits, starting from the
// largest size any of them asks for. A long word in one language thus never shrinks its own
// label below its neighbours'; the row shrinks together.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Button;
class Object;

/// The button whose label `textObject` is, or null.
const Button* labelButton(const Object& textObject);

/// The margin a label keeps from each side of `button`, pixels: `kLabelInsetShare` of the
/// button's height, or a quarter of its corner radius where that is more.
float labelInset(const Button& button, float heightPx, Vec2 pixelScale);
constexpr float kLabelInsetShare = 0.1f;

/// The size classes of the labels drawn in one build of the draw list.
class LabelSizeClasses {
public:
    /// Forgets the last build's classes.
    void clear();
    /// The class of a label of `button` (its parent and its shape in canvas units); added at the
    /// first call. `startPx` is the label's own size: the class starts from the largest.
    int classOf(const Button& button, float startPx);
    float startOf(int cls) const { return classes_[size_t(cls)].start; }
    /// A label of the class fits at `px`: the class draws at the smallest such size.
    void fits(int cls, float px);
    float sizeOf(int cls) const { return classes_[size_t(cls)].size; }

private:
    struct Class {
        const Object* row;
        Vec2 shape;
        float start, size;
    };
    std::vector<Class> classes_;
};

}  // namespace engine
