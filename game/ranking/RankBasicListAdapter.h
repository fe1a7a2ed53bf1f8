#pragma once
// The leaderboard's scrolling row list. Rows reach it only through the row operations below;
// the player's own row (by user id) is drawn with its own name colour.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RecyclingList.h"
#include "game/ranking/RankItemModel.h"
#include "game/ranking/RankItemViewsHolder.h"

namespace moon {

class RankBasicListAdapter : public engine::ListAdapter<RankItemViewsHolder> {
public:
    /// Name colour of the player's own row (0, 255, 238).
    static constexpr engine::Color kOwnRowColor{0.0f, 1.0f, 0.93333334f, 1.0f};
    /// Name colour of every other row (255, 213, 146).
    static constexpr engine::Color kRowColor{1.0f, 0.8352941f, 0.57254905f, 1.0f};

    /// The rows; null before the component's start. Changes through it update the list.
    engine::ListDataContainer<RankItemModel>* Data() const { return data_.get(); }

    /// Replaces every row.
    void SetItems(const std::vector<RankItemModel>& items);
    /// Inserts so that the first new row lands at `index` (0 to the count; the count appends).
    void AddItemsAt(int index, const std::vector<RankItemModel>& items);
    /// Removes `count` rows from `index`; the range must lie inside the list.
    void RemoveItemsFrom(int index, int count);
    /// Empties the list and refreshes it.
    void RemoveAllItems();

    /// A batch of `count` rows appended after 0.5 s; nothing supplies rows, so the batch is empty.
    engine::Routine FetchMoreItemsFromDataSourceAndUpdate(int count);

    /// Makes `Data`, then builds the list view.
    void start() override;

    std::unique_ptr<RankItemViewsHolder> createViewsHolder(int itemIndex) override;
    void updateViewsHolder(RankItemViewsHolder& holder) override;

private:
    bool hasData(const char* operation) const;
    std::unique_ptr<engine::ListDataContainer<RankItemModel>> data_;
};

}  // namespace moon
