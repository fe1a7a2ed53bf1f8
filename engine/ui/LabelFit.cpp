/*
 * Picks out the button a text belongs to, works out its label margin, and keeps the size classes
 * as a flat list searched linearly, with indexes that hold until the next clear.
 */
#include "engine/ui/LabelFit.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"

namespace engine {

const Button* labelButton(const Object& textObject) {
    const Object* parent = textObject.parent();
    if (!parent) return nullptr;
    const Button* b = parent->getComponent<Button>();
    return b && b->enabled() ? b : nullptr;
}

float labelInset(const Button& button, float heightPx, Vec2 pixelScale) {
    // The smaller axis scale is used for the radius. At height 80, radius 40 and scale 1 the
    // margin is max(8, 10) = 10.
    return std::max(kLabelInsetShare * heightPx, 0.25f * button.cornerRadius * std::min(pixelScale.x, pixelScale.y));
}

void LabelSizeClasses::clear() { classes_.clear(); }

int LabelSizeClasses::classOf(const Button& button, float startPx) {
    const Object& b = button.object();
    const UiRect* r = b.getComponent<UiRect>();
    const Vec2 shape = r && !r->stretch ? r->size : Vec2(-1.0f);
    for (size_t i = 0; i < classes_.size(); ++i) {
        Class& c = classes_[i];
        if (c.row != b.parent() || c.shape != shape) continue;
        // This undoes any earlier shrinking, so all classOf calls must come before the first fits
        // call.
        c.start = std::max(c.start, startPx);
        c.size = c.start;
        return int(i);
    }
    // A stretched button (its size follows its parent's) is a class of its own.
    classes_.push_back({shape.x < 0.0f ? &b : b.parent(), shape, startPx, startPx});
    return int(classes_.size() - 1);
}

void LabelSizeClasses::fits(int cls, float px) {
    Class& c = classes_[size_t(cls)];
    c.size = std::min(c.size, px);
}

}  // namespace engine
