/*
 * Feeds leaderboard rows to a recycling list. The row operations go through a data container made
 * in start; called earlier, they log an error and change nothing. For a visible row the list asks
 * createViewsHolder for a view and updateViewsHolder to fill it from the model at the holder's
 * index.
 */
#include "game/ranking/RankBasicListAdapter.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerProfile.h"
#include "game/ranking/LevelsWonText.h"

namespace moon {

void RankBasicListAdapter::start() {
    // Made before the base start builds the view, because updateViewsHolder reads the container
    // without a null check.
    data_ = std::make_unique<engine::ListDataContainer<RankItemModel>>(*this, true);
    engine::ListAdapter<RankItemViewsHolder>::start();
}

bool RankBasicListAdapter::hasData(const char* operation) const {
    if (data_) return true;
    runtime().log().error(std::string("rank list on '") + object().name() + "': " + operation +
                          " before the list has started; the rows are dropped");
    return false;
}

void RankBasicListAdapter::SetItems(const std::vector<RankItemModel>& items) {
    if (hasData("SetItems")) data_->resetItems(items, false);
}

void RankBasicListAdapter::AddItemsAt(int index, const std::vector<RankItemModel>& items) {
    if (hasData("AddItemsAt")) data_->insertItems(index, items, false);
}

void RankBasicListAdapter::RemoveItemsFrom(int index, int count) {
    if (hasData("RemoveItemsFrom")) data_->removeItems(index, count, false);
}

void RankBasicListAdapter::RemoveAllItems() {
    if (!hasData("RemoveAllItems")) return;
    std::vector<RankItemModel>& list = data_->list();
    std::erase_if(list, [](const RankItemModel&) { return true; });
    // The rows were erased directly in the container's vector, not through its own operations, so
    // it has to be told of the change.
    data_->notifyListChangedExternally(false);
}

engine::Routine RankBasicListAdapter::FetchMoreItemsFromDataSourceAndUpdate(int count) {
    co_await engine::WaitSeconds{0.5f};
    if (!hasData("FetchMoreItemsFromDataSourceAndUpdate")) co_return;
    // No leaderboard service exists, so the batch has nothing to be filled from.
    std::vector<RankItemModel> batch;
    // A negative count would become a huge size_t, so -1 reserves 0. Reserving adds no elements:
    // the batch stays empty.
    batch.reserve(size_t(count > 0 ? count : 0));
    data_->insertItems(data_->count(), batch, false);
}

std::unique_ptr<RankItemViewsHolder> RankBasicListAdapter::createViewsHolder(int itemIndex) {
    auto holder = std::make_unique<RankItemViewsHolder>();
    holder->init(rowTemplate, content.get(), itemIndex, true, true);
    return holder;
}

void RankBasicListAdapter::updateViewsHolder(RankItemViewsHolder& holder) {
    const RankItemModel& model = (*data_)[holder.itemIndex];
    if (holder.idText) holder.idText->setText(std::to_string(model.rankIndex));
    if (holder.nameText) holder.nameText->setText(model.userName);
    if (holder.levelText) holder.levelText->setText(levelsWonText(runtime().strings(), model.levelsWon));
    engine::Color color = kRowColor;
    if (model.userId == PlayerProfile::userId) {
        runtime().log().info(model.userId);
        color = kOwnRowColor;
    }
    // Set for own and other rows alike, since a recycled holder may still carry the own-row colour
    // from the item it showed before.
    if (holder.nameText) holder.nameText->setColor(color);
}

}  // namespace moon
