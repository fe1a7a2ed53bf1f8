/*
 * Scrolls a list of equally high rows with a small pool of views. Drags, the wheel, coasting and
 * count changes all alter one offset, clamp it, and then call updateViews, which works out the
 * visible index range, moves views between the active and idle lists, and places and binds them.
 * Nothing is built until start has run; calls before that only store the count and offset.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/ScreenChanges.h"
#include "engine/ui/UiRect.h"

namespace engine {

// --- ItemViewsHolder ----------------------------------------------------------------

void ItemViewsHolder::init(TemplateRef rowTemplate, Object* content, int index, bool activateRoot,
                           bool callCollectViews) {
    // Without a content object there is nothing to take the runtime from, so the current one is
    // used.
    Runtime& rt = content ? content->runtime() : Runtime::current();
    itemIndex = index;
    Object* made = rowTemplate ? rt.instantiate(rowTemplate, content) : nullptr;
    if (!made) {
        rt.log().error(std::string("list row view: ") +
                       (rowTemplate ? "the row template could not be built" : "no row template") +
                       "; an empty row is used");
        made = rt.createObject("Row", content);
    }
    root = made;
    // The raw root pointer cannot tell that its object was destroyed; the handle can, and
    // rootAlive relies on it.
    rootHandle_ = made;
    if (activateRoot && !made->activeSelf()) made->setActive(true);
    if (callCollectViews) collectViews();
}

// --- ListAdapterBase ------------------------------------------------------------------

void ListAdapterBase::load(FieldReader& f) {
    f.readTemplate("rowTemplate", rowTemplate);
    f.readObject("content", content);
    if (f.read("rowHeight", rowHeight) && rowHeight <= 0.0f) {
        f.report("rowHeight", "must be positive; using 120");
        rowHeight = 120.0f;
    }
    if (f.read("spacing", spacing) && spacing < 0.0f) {
        f.report("spacing", "must not be negative");
        spacing = 0.0f;
    }
    if (f.read("bufferRows", bufferRows) && bufferRows < 0) {
        f.report("bufferRows", "must not be negative");
        bufferRows = 0;
    }
    f.read("wheelStep", wheelStep);
    if (f.read("decelerationRate", decelerationRate) && (decelerationRate < 0.0f || decelerationRate > 1.0f)) {
        f.report("decelerationRate", "must lie between 0 and 1");
        decelerationRate = std::clamp(decelerationRate, 0.0f, 1.0f);
    }
}

// The last row has no spacing after it: 10 rows of 120 with spacing 10 give 10 * 130 - 10 = 1290.
double ListAdapterBase::contentExtent() const { return count_ > 0 ? double(count_) * pitch() - spacing : 0.0; }

float ListAdapterBase::contentHeight() const { return float(contentExtent()); }

float ListAdapterBase::viewportHeight() const {
    const UiRect* r = object().getComponent<UiRect>();
    return r ? r->layoutSize().y : 0.0f;
}

double ListAdapterBase::maxOffset() const { return std::max(0.0, contentExtent() - viewportHeight()); }

float ListAdapterBase::maxScrollOffset() const { return float(maxOffset()); }

void ListAdapterBase::clampOffset() {
    const double hi = maxOffset();
    if (offset_ <= 0.0 || offset_ >= hi) velocity_ = 0.0f;  // a fling stops at the ends
    offset_ = std::clamp(offset_, 0.0, hi);
}

void ListAdapterBase::setItemCount(int count, bool freezeEndEdge, bool keepVelocity) {
    const double before = contentExtent();
    count_ = std::max(0, count);
    // Shifting by the growth keeps the end rows still: 3 rows more at pitch 130 add 390 to the
    // offset. A shrinking list shifts it back.
    if (freezeEndEdge) offset_ += contentExtent() - before;
    if (!keepVelocity) velocity_ = 0.0f;
    clampOffset();
    updateViews(true);
}

void ListAdapterBase::refreshViews() { updateViews(true); }

void ListAdapterBase::scrollTo(float offset) {
    offset_ = offset;
    clampOffset();
    updateViews(false);
}

ItemViewsHolder* ListAdapterBase::viewOf(int itemIndex) const {
    // The binary search needs active_ in ascending item order, which updateViews keeps.
    auto it = std::lower_bound(active_.begin(), active_.end(), itemIndex,
                               [](const ItemViewsHolder* h, int i) { return h->itemIndex < i; });
    return it != active_.end() && (*it)->itemIndex == itemIndex ? *it : nullptr;
}

void ListAdapterBase::start() {
    if (!content)
        runtime().log().error("list '" + object().name() + "': no content object; rows go under the list itself");
    if (!rowTemplate) runtime().log().error("list '" + object().name() + "': no row template");
    built_ = true;
    clampOffset();
    updateViews(true);
}

void ListAdapterBase::place(ItemViewsHolder& h) {
    Object* parent = h.root->parent();
    UiRect* r = h.root->getComponent<UiRect>();
    if (!r) r = h.root->addComponent<UiRect>();
    const UiRect* pr = parent ? parent->getComponent<UiRect>() : nullptr;
    float width = pr ? pr->layoutSize().x : 0.0f;
    // Content without a rect, or not laid out to any width, falls back to the list's own width.
    if (width <= 0.0f)
        if (const UiRect* own = object().getComponent<UiRect>()) width = own->layoutSize().x;
    r->stretch = false;
    r->anchor = {0.5f, 0.0f};
    r->pivot = {0.5f, 0.0f};
    // Subtracting in double before narrowing keeps far rows exact, as the result is small near the
    // viewport. Row 5 at pitch 130 and offset 600 lands at 50.
    r->position = {0.0f, float(double(h.itemIndex) * pitch() - offset_)};
    r->size = {width, rowHeight};
    ScreenChanges::note();
}

void ListAdapterBase::updateViews(bool rebindAll) {
    ScreenChanges::note();  // rows move or are bound anew
    if (!built_) return;
    Object* parent = content ? content.get() : &object();
    // The floor of 1 keeps the divisions below sound if the public row fields add up to zero or
    // less.
    const double p = std::max(pitch(), 1.0f);
    const double view = viewportHeight();
    int first = 0, last = -1;
    if (count_ > 0) {
        // With offset 600, pitch 130, view 500 and one buffer row, first is 4 - 1 = 3 and last is
        // 8 + 1 = 9. An empty list keeps last below first, so every view goes idle.
        first = std::max(0, int(std::floor(offset_ / p)) - bufferRows);
        last = std::min(count_ - 1, int(std::floor((offset_ + view) / p)) + bufferRows);
    }

    // Views leaving the range wait for reuse; a view whose root was destroyed is forgotten.
    size_t kept = 0;
    // Kept views are packed to the front in place, so their order survives for the merge below.
    for (ItemViewsHolder* h : active_) {
        if (!h->rootAlive()) {
            --created_;
            continue;
        }
        if (h->itemIndex >= first && h->itemIndex <= last) active_[kept++] = h;
        else idle_.push_back(h);
    }
    active_.resize(kept);

    scratch_.clear();
    size_t k = 0;
    for (int index = first; index <= last; ++index) {
        ItemViewsHolder* h = nullptr;
        bool fresh = true;
        if (k < active_.size() && active_[k]->itemIndex == index) {
            h = active_[k++];
            fresh = false;
        } else {
            // Idle views may have lost their roots too; those are dropped from the count until a
            // live one turns up.
            while (!idle_.empty() && !h) {
                h = idle_.back();
                idle_.pop_back();
                if (!h->rootAlive()) {
                    --created_;
                    h = nullptr;
                }
            }
            if (!h) {
                h = makeHolder(index);
                if (!h || !h->root) {
                    runtime().log().error("list '" + object().name() + "': no view was made for row " +
                                          std::to_string(index));
                    break;
                }
                ++created_;
                if (h->root->parent() != parent) h->root->setParent(parent);
            }
        }
        // The index must be set before placing and binding, since both read it from the holder.
        h->itemIndex = index;
        if (!h->root->activeSelf()) h->root->setActive(true);
        place(*h);
        // A row that stayed in range is only moved; its binding is still right unless the items
        // themselves may have changed.
        if (fresh || rebindAll) bindHolder(*h);
        scratch_.push_back(h);
    }
    active_.swap(scratch_);
    // Hiding comes last, so a view that left the range and was reused in this same pass is never
    // switched off and on.
    for (ItemViewsHolder* h : idle_)
        if (h->rootAlive() && h->root->activeSelf()) h->root->setActive(false);
}

void ListAdapterBase::beginDrag() {
    dragging_ = true;
    velocity_ = 0.0f;
}

void ListAdapterBase::dragBy(float dyPixels, float dt) {
    const UiRect* r = object().getComponent<UiRect>();
    const float k = r ? r->pixelScale().y : 0.0f;
    if (k <= 0.0f) return;
    const float units = -dyPixels / k;  // dragging down shows earlier rows
    // Averaging with the previous velocity smooths uneven pointer steps. From rest, -30 pixels at
    // scale 2 in 0.02 s is 15 units, or 750 per second, giving 375.
    if (dt > 0.0f) velocity_ = 0.5f * (velocity_ + units / dt);
    offset_ += units;
    clampOffset();
    updateViews(false);
}

// The velocity is left as the drag made it; update coasts on from there.
void ListAdapterBase::endDrag() { dragging_ = false; }

void ListAdapterBase::wheel(float notches) {
    velocity_ = 0.0f;
    offset_ -= double(notches) * wheelStep;
    clampOffset();
    updateViews(false);
}

void ListAdapterBase::update() {
    if (!built_) return;
    const float view = viewportHeight();
    if (view != lastViewport_) {  // the window was resized: more or fewer rows fit
        lastViewport_ = view;
        updateViews(false);
    }
    // Coasting waits for the release, or it would add to the movement the drag already applied.
    if (dragging_) return;
    const float dt = float(runtime().time().deltaTime);
    if (velocity_ != 0.0f) {
        offset_ += double(velocity_) * dt;
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.25, two steps
        // of half a second each halve the velocity.
        velocity_ *= std::pow(decelerationRate, dt);
        // The decay alone would only creep towards zero and keep updating the views each frame.
        if (std::abs(velocity_) < 5.0f) velocity_ = 0.0f;
        clampOffset();
        updateViews(false);
    }
}

}  // namespace engine
