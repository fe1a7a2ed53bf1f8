// Binding leaderboard rows to recycled row views.
#include <gtest/gtest.h>

#include <memory>

#include "app/App.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/progress/PlayerProfile.h"
#include "game/ranking/RankBasicListAdapter.h"

namespace {

// The colour checks compare floats exactly, so this constant must equal the highlight colour to
// the last digit. The channels are eighths of a byte no finer than 1/255: 0.93333334 is 238/255,
// and in kNormal 0.8352941 is 213/255.
const engine::Color kOwn{0.0f, 1.0f, 0.93333334f, 1.0f};
const engine::Color kNormal{1.0f, 0.8352941f, 0.57254905f, 1.0f};

// The levels won are kept 40 apart from the level, so a row printing the wrong field is caught:
// level 12 must read "52 won".
RankItemModel row(int rank, const std::string& userId, const std::string& name, int level) {
    RankItemModel m;
    m.rankIndex = rank;
    m.userId = userId;
    m.userName = name;
    m.userLevel = level;
    m.levelsWon = level + 40;  // as if one "HARD" set were done
    return m;
}

}  // namespace

class RankList : public ::testing::Test {
protected:
    // Builds a headless runtime holding one list, big enough for five rows. The template, content
    // and row height are set before awakeTree, so the adapter has them when it wakes.
    void SetUp() override {
        // PlayerProfile::userId is class-wide and one test writes it, so without this reset the
        // value would leak into whichever test runs next.
        PlayerProfile::resetClassState();
        getaway::Options options;
        options.headless = true;
        options.dataDir = (std::filesystem::temp_directory_path() / "getaway-ranklist").string();
        getaway::setUpRuntime(rt, options);
        engine::Object* canvas = rt.createObject("Canvas", nullptr, false);
        canvas->addComponent<engine::Canvas>();
        engine::Object* view = rt.createObject("RankList", canvas, false);
        auto* r = view->addComponent<engine::UiRect>();
        r->size = {880.0f, 550.0f};  // five rows of 110 show at once
        engine::Object* content = rt.createObject("Content", view, false);
        content->addComponent<engine::UiRect>()->stretch = true;
        list = view->addComponent<moon::RankBasicListAdapter>();
        list->rowTemplate = rt.loadTemplate("templates/rank_row.json");
        list->content = content;
        list->rowHeight = 110.0f;
        rt.awakeTree(canvas);
        rt.runFrames(1);
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use Data()
        // without checking it again.
        ASSERT_NE(list->Data(), nullptr);
    }

    // Gives null when the row has no view, the child is absent or it carries no Text. Callers
    // dereference the result directly, so ask for rows that are on show. EXPECT is used because
    // ASSERT cannot appear in a function that returns a value.
    engine::Text* text(int item, const char* child) {
        engine::ItemViewsHolder* h = list->viewOf(item);
        EXPECT_NE(h, nullptr) << "item " << item << " has no view";
        engine::Object* o = h ? h->root->findChild(child) : nullptr;
        return o ? o->getComponent<engine::Text>() : nullptr;
    }

    engine::Runtime rt;
    moon::RankBasicListAdapter* list = nullptr;
};

TEST_F(RankList, StartsEmptyWithNoRowViews) {
    EXPECT_EQ(list->Data()->count(), 0);
    EXPECT_EQ(list->visibleViewCount(), 0);
}

// Both rows have rank 7, so the second one, at position 1, would show a different number if the
// position were printed. No frame runs between SetItems and the checks, so the rows must be bound
// by the time SetItems returns.
TEST_F(RankList, RowShowsRankNameAndLevelAndHighlightsOnlyThePlayersOwnId) {
    PlayerProfile::userId = "me";
    list->SetItems({row(7, "someone", "Ann", 12), row(7, "me", "Bob", 3)});
    ASSERT_EQ(list->visibleViewCount(), 2);
    EXPECT_EQ(text(0, "ID")->text(), "7");
    EXPECT_EQ(text(0, "Name")->text(), "Ann");
    EXPECT_EQ(text(0, "Level")->text(), "52 won") << "the levels won across sets, not the level index";
    EXPECT_EQ(text(1, "ID")->text(), "7") << "the rank, not the position in the list";
    EXPECT_EQ(text(0, "Name")->color(), kNormal);
    EXPECT_EQ(text(1, "Name")->color(), kOwn);
    EXPECT_EQ(text(1, "ID")->color(), text(0, "ID")->color()) << "only the name changes colour";
}

TEST_F(RankList, EmptyUserIdIsTheOwnRowWhileThePlayerHasNoId) {
    list->SetItems({row(1, "", "Me", 1), row(2, "x", "Other", 1)});
    EXPECT_EQ(text(0, "Name")->color(), kOwn);
    EXPECT_EQ(text(1, "Name")->color(), kNormal);
}

// Forty rows of 110 make 4400 units of content against a 550-unit view, so views have to be
// recycled. Only row 0 is the player's; the others have ids "u2" to "u40".
TEST_F(RankList, ReusedViewLosesTheHighlight) {
    std::vector<RankItemModel> rows;
    rows.push_back(row(1, "", "Me", 9));
    for (int i = 2; i <= 40; ++i) rows.push_back(row(i, "u" + std::to_string(i), "P" + std::to_string(i), i));
    list->SetItems(rows);
    engine::ItemViewsHolder* ownView = list->viewOf(0);
    ASSERT_NE(ownView, nullptr);
    EXPECT_EQ(text(0, "Name")->color(), kOwn);

    // Scroll down a little at a time, as a drag does, until the own row's view shows another row.
    for (float offset = 0.0f; offset <= list->maxScrollOffset() && ownView->itemIndex <= 0; offset += 40.0f) list->scrollTo(offset);
    ASSERT_EQ(list->viewOf(0), nullptr);
    // The scroll loop also stops at the end of the list. An index above 0 shows that it stopped
    // because the view was reused, not because it ran out of rows.
    const int shown = ownView->itemIndex;
    ASSERT_GT(shown, 0) << "the own row's view was taken for another row";
    ASSERT_EQ(list->viewOf(shown), ownView);
    ASSERT_LT(list->createdViewCount(), 40);
    // The name is checked before the colour to show that the view really was bound again, so the
    // plain colour belongs to the new row.
    EXPECT_EQ(text(shown, "Name")->text(), rows[size_t(shown)].userName);
    EXPECT_EQ(text(shown, "Name")->color(), kNormal);
}

// An index equal to the count is valid and means the end: with two rows, "C" lands at index 2.
// Inserting at 0 must also rebind the view on show, not just shift the data.
TEST_F(RankList, AddItemsAtTheCountAppends) {
    list->SetItems({row(1, "a", "A", 1), row(2, "b", "B", 2)});
    list->AddItemsAt(list->Data()->count(), {row(3, "c", "C", 3)});
    ASSERT_EQ(list->Data()->count(), 3);
    EXPECT_EQ((*list->Data())[2].userName, "C");
    list->AddItemsAt(0, {row(0, "z", "Z", 0)});
    EXPECT_EQ((*list->Data())[0].userName, "Z");
    EXPECT_EQ(text(0, "Name")->text(), "Z");
}

TEST_F(RankList, RemoveItemsFromTakesTheRange) {
    list->SetItems({row(1, "a", "A", 1), row(2, "b", "B", 2), row(3, "c", "C", 3)});
    list->RemoveItemsFrom(1, 1);
    ASSERT_EQ(list->Data()->count(), 2);
    EXPECT_EQ(text(1, "Name")->text(), "C");
}

// The first call clears a list that is already empty, which must be harmless.
TEST_F(RankList, RemoveAllItemsEmptiesTheListAndItsViews) {
    list->RemoveAllItems();
    EXPECT_EQ(list->Data()->count(), 0);
    EXPECT_EQ(list->visibleViewCount(), 0);
    list->SetItems({row(1, "a", "A", 1), row(2, "b", "B", 2)});
    list->RemoveAllItems();
    EXPECT_EQ(list->Data()->count(), 0);
    EXPECT_EQ(list->visibleViewCount(), 0);
}

// The caller's vector is changed and then cleared after the call, so the list must hold its own
// rows and not refer to the caller's.
TEST_F(RankList, SetItemsCopiesTheCallersRows) {
    std::vector<RankItemModel> rows{row(1, "a", "A", 1)};
    list->SetItems(rows);
    rows[0].userName = "changed";
    rows.clear();
    EXPECT_EQ((*list->Data())[0].userName, "A");
}
