#pragma once
// One row view of the rank list: the three texts of a row.
#include "engine/ui/RecyclingList.h"

namespace engine {
class Text;
}

class RankItemViewsHolder : public engine::ItemViewsHolder {
public:
    /// Found under the row root at "ID", "Name" and "Level".
    engine::Text* idText = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* levelText = nullptr;

    /// The base collection first, then the three texts by their child paths.
    void collectViews() override;
};
