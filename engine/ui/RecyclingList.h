#pragma once
// A vertical scroll list that keeps views only for the rows in and near its visible area and
// reuses them as rows scroll in and out.
//
// [SECTION] ItemViewsHolder       one row view: its root object and the item it shows now
// [SECTION] ListAdapterBase       scrolling, the visible range, recycling (not a template)
// [SECTION] ListAdapter<THolder>  the base adapter games derive from: create and bind hooks
// [SECTION] ListDataContainer<T>  the adapter's ordered models; every change updates the list
//
// The adapter's object is the viewport: its UiRect is the visible area, and row views outside it
// are clipped. Row views are made from `rowTemplate` under `content` and placed top to bottom,
// `rowHeight` canvas units each with `spacing` between rows. Scrolling is by touch drag (with
// inertia after release) and by the mouse wheel.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {

// --- ItemViewsHolder --------------------------------------------------------

class ItemViewsHolder {
public:
    virtual ~ItemViewsHolder() = default;
    /// The row view's root object; owned by the scene (under the list's content).
    Object* root = nullptr;
    /// The item the view shows now; changes every time the view is reused.
    int itemIndex = -1;

    /// Finds the widgets of the row view under `root`; runs once, after the view is made.
    virtual void collectViews() {}

    /// Instantiates `rowTemplate` under `content` as this holder's root. A missing template is
    /// reported and an empty row object is made instead, so the list still works.
    void init(TemplateRef rowTemplate, Object* content, int itemIndex, bool activateRoot, bool callCollectViews);

    /// False once the root object has been destroyed from outside the list.
    bool rootAlive() const { return bool(rootHandle_); }

private:
    ObjectHandle rootHandle_;
};

// --- ListAdapterBase --------------------------------------------------------

class ListAdapterBase : public Component {
public:
    /// Where each row view is made from.
    TemplateRef rowTemplate;
    /// Parent of the row views (usually a stretched child of the adapter's object).
    ObjectHandle content;
    float rowHeight = 120.0f;  ///< canvas units
    float spacing = 0.0f;      ///< canvas units between rows
    /// Rows beyond each visible edge that keep a view, so a fling does not show gaps.
    int bufferRows = 1;
    /// Canvas units scrolled per wheel notch.
    float wheelStep = 120.0f;
    /// Fraction of the fling velocity left after one second of coasting.
    float decelerationRate = 0.135f;

    /// Takes over a new item count and rebinds every visible view. With `freezeEndEdge` the
    /// list's end edge stays where it is on screen (rows appear or vanish at the start); without
    /// it the start edge stays. Without `keepVelocity` a fling in progress stops.
    void setItemCount(int count, bool freezeEndEdge = false, bool keepVelocity = false);
    int itemCount() const { return count_; }
    /// Rebinds every visible view to its item again.
    void refreshViews();

    /// Scroll offset: canvas units of content above the viewport's top edge, clamped to the
    /// scrollable range; the views are updated at once.
    void scrollTo(float offset);
    float scrollOffset() const { return float(offset_); }
    float maxScrollOffset() const;
    float velocity() const { return velocity_; }
    float contentHeight() const;
    float viewportHeight() const;

    /// Row views bound to an item now, and views made so far (bound or idle).
    int visibleViewCount() const { return int(active_.size()); }
    int createdViewCount() const { return created_; }
    /// The view bound to an item, or null when the item has none.
    ItemViewsHolder* viewOf(int itemIndex) const;

    // Driven by the UI system: a drag that began on the list, and wheel turns over it.
    void beginDrag();
    /// The pointer moved by `dy` window pixels (down is positive) over `dt` seconds.
    void dragBy(float dyPixels, float dt);
    void endDrag();
    void wheel(float notches);
    bool dragging() const { return dragging_; }

    /// "rowTemplate", "content", "rowHeight", "spacing", "bufferRows", "wheelStep",
    /// "decelerationRate". Derived adapters that bind more fields call this first.
    void load(FieldReader& f) override;
    /// Builds the views for the current rows.
    void start() override;
    /// Coasting after a fling.
    void update() override;

protected:
    /// Makes a new view for `itemIndex`; the base keeps the holder. Null is reported and skipped.
    virtual ItemViewsHolder* makeHolder(int itemIndex) = 0;
    /// Shows the holder's item (`itemIndex` is already set).
    virtual void bindHolder(ItemViewsHolder& holder) = 0;

private:
    float pitch() const { return rowHeight + spacing; }
    /// The content's extent and the scroll range, in double: a million rows of 120 units pass
    /// 1.2e8, where floats are 8 units apart and a slow drag would not move the list at all.
    double contentExtent() const;
    double maxOffset() const;
    void clampOffset();
    void updateViews(bool rebindAll);
    void place(ItemViewsHolder& h);

    std::vector<ItemViewsHolder*> active_;  ///< bound views, by ascending item index
    std::vector<ItemViewsHolder*> idle_;    ///< made, waiting for reuse (root inactive)
    std::vector<ItemViewsHolder*> scratch_;
    int count_ = 0;
    int created_ = 0;
    double offset_ = 0.0;
    float velocity_ = 0.0f;  ///< canvas units per second, positive scrolls towards the end
    float lastViewport_ = -1.0f;
    bool dragging_ = false;
    bool built_ = false;
};

// --- ListAdapter ------------------------------------------------------------

template <class THolder>
class ListAdapter : public ListAdapterBase {
public:
    /// Makes the holder for a new view (usually `h->init(rowTemplate, content.get(), index,
    /// true, true)`).
    virtual std::unique_ptr<THolder> createViewsHolder(int itemIndex) = 0;
    /// Shows item `holder.itemIndex` in the holder's views; runs for new and reused views.
    virtual void updateViewsHolder(THolder& holder) = 0;

protected:
    ItemViewsHolder* makeHolder(int itemIndex) final {
        std::unique_ptr<THolder> h = createViewsHolder(itemIndex);
        if (!h) return nullptr;
        holders_.push_back(std::move(h));
        return holders_.back().get();
    }
    void bindHolder(ItemViewsHolder& holder) final { updateViewsHolder(static_cast<THolder&>(holder)); }

private:
    std::vector<std::unique_ptr<THolder>> holders_;
};

// --- ListDataContainer ------------------------------------------------------

/// The ordered models of a list, tied to its adapter: every change through the container updates
/// the adapter's item count and rebinds the visible views. The container keeps its own copies.
template <class TItem>
class ListDataContainer {
public:
    /// `keepVelocity`: a fling in progress goes on when the count changes.
    ListDataContainer(ListAdapterBase& adapter, bool keepVelocity) : adapter_(&adapter), keepVelocity_(keepVelocity) {}

    void resetItems(const std::vector<TItem>& items, bool freezeEndEdge = false) {
        items_ = items;
        changed(freezeEndEdge);
    }
    /// Inserts so that the first new item lands at `index` (0..count; count appends).
    void insertItems(int index, const std::vector<TItem>& items, bool freezeEndEdge = false) {
        index = index < 0 ? 0 : (index > count() ? count() : index);
        items_.insert(items_.begin() + index, items.begin(), items.end());
        changed(freezeEndEdge);
    }
    /// Removes `count` items from `index`; the range is cut to the list.
    void removeItems(int index, int count, bool freezeEndEdge = false) {
        index = index < 0 ? 0 : (index > this->count() ? this->count() : index);
        const int end = count < 0 ? index : (index + count > this->count() ? this->count() : index + count);
        items_.erase(items_.begin() + index, items_.begin() + end);
        changed(freezeEndEdge);
    }
    /// The underlying list; after changing it directly, call notifyListChangedExternally.
    std::vector<TItem>& list() { return items_; }
    const std::vector<TItem>& list() const { return items_; }
    void notifyListChangedExternally(bool freezeEndEdge = false) { changed(freezeEndEdge); }

    int count() const { return int(items_.size()); }
    TItem& operator[](int i) { return items_[size_t(i)]; }
    const TItem& operator[](int i) const { return items_[size_t(i)]; }
    bool keepVelocity() const { return keepVelocity_; }

private:
    void changed(bool freezeEndEdge) { adapter_->setItemCount(count(), freezeEndEdge, keepVelocity_); }

    ListAdapterBase* adapter_;
    bool keepVelocity_;
    std::vector<TItem> items_;
};

}  // namespace engine
