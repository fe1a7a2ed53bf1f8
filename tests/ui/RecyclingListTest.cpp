/*
 * Checks a list that shows very many rows through a few reused views. A small game-like adapter
 * keeps its rows in a data container; each change to the container reaches the adapter, which
 * creates or reuses holders and calls back to fill them with the row's text. The tests reset,
 * edit, scroll, drag and fling that list, then look at view counts, labels and screen positions.
 * Offsets are in canvas units, at 120 a row, while pointer moves are in pixels, at half a pixel a
 * unit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/FieldReader.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace {

struct Row {
    int number = 0;
    std::string label;
};

// Looks up the label once for each view, so that binding a row while scrolling needs no search by
// name. The pointer stays null when the template has no such child, and users of it check for
// that.
class RowViews : public engine::ItemViewsHolder {
public:
    engine::Text* label = nullptr;
    void collectViews() override {
        ItemViewsHolder::collectViews();
        if (engine::Object* o = root->findChild("Label")) label = o->getComponent<engine::Text>();
    }
};

/// A list the way a game writes one: data in a container, rows bound from it.
class RowList : public engine::ListAdapter<RowViews> {
public:
    std::unique_ptr<engine::ListDataContainer<Row>> data;
    int binds = 0;

    void start() override {
        // updateViewsHolder dereferences data, so the container must exist before the base class
        // starts and can ask for a row.
        data = std::make_unique<engine::ListDataContainer<Row>>(*this, true);
        ListAdapter::start();
    }
    // Makes the view but writes no row text; that is left to updateViewsHolder, which serves new
    // and reused holders alike.
    std::unique_ptr<RowViews> createViewsHolder(int itemIndex) override {
        auto h = std::make_unique<RowViews>();
        h->init(rowTemplate, content.get(), itemIndex, true, true);
        return h;
    }
    void updateViewsHolder(RowViews& h) override {
        ++binds;
        // The index is read from the holder at each bind, because a reused holder stands for
        // another item than the one it was created with.
        const Row& r = (*data)[h.itemIndex];
        if (h.label) h.label->setText(std::to_string(r.number) + " " + r.label);
    }
};

// The viewport is 1000 units high and rows are 100 + 20: 9 rows show at once (8.33 rounded up,
// plus a partly shown one), with one buffer row beyond each edge.
const char* kBoard = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [
      {"type": "UiRect", "size": [900, 1000]},
      {"type": "RowList", "rowTemplate": "#row", "content": "Content", "rowHeight": 100, "spacing": 20}],
     "children": [{"name": "Content", "components": [{"type": "UiRect", "stretch": true}]}]},
    {"name": "Cover", "active": false, "components": [{"type": "UiRect", "stretch": true}, {"type": "Panel"}]}
  ]}],
 "templates": {"row": {"name": "Row", "components": [{"type": "UiRect", "size": [900, 100]}, {"type": "Panel", "color": "#333333"}],
   "children": [{"name": "Label", "components": [{"type": "UiRect", "stretch": true}, {"type": "Text"}]}]}}
})";

// Numbers start at 1, so the item at index 9 reads "10 row".
std::vector<Row> rows(int n) {
    std::vector<Row> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = {i + 1, "row"};
    return v;
}

class RecyclingListTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        // The scene names the type "RowList", so it has to be registered before the scene is
        // built.
        rt.registry().add<RowList>("RowList");
        build(kBoard);
        list = obj("List").getComponent<RowList>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use list
        // without a check.
        ASSERT_NE(list, nullptr);
    }
    // The cast holds because createViewsHolder makes nothing but RowViews. An item without a view
    // gives a text that no row has, so a comparison fails with a readable message.
    std::string labelOf(int item) {
        auto* h = static_cast<RowViews*>(list->viewOf(item));
        return h && h->label ? h->label->text() : "<no view>";
    }
    RowList* list = nullptr;
};

TEST_F(RecyclingListTest, AnEmptyListHasNoViews) {
    EXPECT_EQ(list->visibleViewCount(), 0);
    EXPECT_EQ(list->createdViewCount(), 0);
    list->data->resetItems({});
    EXPECT_EQ(list->visibleViewCount(), 0);
}

TEST_F(RecyclingListTest, OnlyRowsInAndNearTheVisibleAreaHaveViews) {
    list->data->resetItems(rows(100000));
    // rows 0..8 show; row 9 is the buffer below; nothing above the first row
    EXPECT_EQ(list->visibleViewCount(), 10);
    // Row 8 starts at 960, inside the 1000-unit viewport; row 9 starts at 1080 and is the buffer;
    // row 10 gets no view.
    EXPECT_EQ(list->createdViewCount(), 10);
    EXPECT_EQ(labelOf(0), "1 row");
    EXPECT_EQ(labelOf(9), "10 row");
    EXPECT_EQ(list->viewOf(10), nullptr);
    EXPECT_EQ(obj("Content").childCount(), 10u);
}

TEST_F(RecyclingListTest, AHundredThousandRowsKeepABoundedSetOfViewsWhileScrolling) {
    list->data->resetItems(rows(100000));
    // Each step is 36889 units, or 307 rows and 49 units, so no view stays in range and the list
    // stops at many different offsets within a row. Up to ten rows can show in part: at offset 99,
    // rows 0 to 9 do. Two buffer rows make the limit of 12.
    for (float offset = 0; offset < list->maxScrollOffset(); offset += 997.0f * 37.0f) {
        list->scrollTo(offset);
        EXPECT_LE(list->visibleViewCount(), 12);
    }
    list->scrollTo(list->maxScrollOffset());
    EXPECT_LE(list->createdViewCount(), 12);
    EXPECT_EQ(labelOf(99999), "100000 row");
    // Views waiting for reuse stay children of Content, so its child count equals the number
    // created.
    EXPECT_EQ(obj("Content").childCount(), size_t(list->createdViewCount()));
}

TEST_F(RecyclingListTest, AMillionRowsFollowASlowDragAtTheirEnd) {
    list->data->resetItems(rows(1000000));
    list->scrollTo(list->maxScrollOffset());
    ASSERT_NE(list->viewOf(999999), nullptr);
    // The view is looked up at each call, as the holder for an item can change between the two
    // readings.
    auto bottomOfLastRow = [&] { return list->viewOf(999999)->root->getComponent<engine::UiRect>()->screenRect().max.y; };
    const float before = bottomOfLastRow();
    // A pixel a frame, two canvas units at half scale: far below what a float offset of 1.2e8
    // can still tell apart.
    list->beginDrag();
    // Floats near 1.2e8 are 8 units apart, so adding 2 to one rounds back to the same value and
    // the rows would never move. The check therefore uses the row's place on the screen, which
    // must move the full 10 pixels.
    for (int i = 0; i < 10; ++i) list->dragBy(1.0f, 1.0f / 60.0f);
    list->endDrag();
    EXPECT_NEAR(bottomOfLastRow() - before, 10.0f, 1e-2f) << "the rows moved with the finger";
}

TEST_F(RecyclingListTest, AReusedViewIsReboundToItsNewItem) {
    list->data->resetItems(rows(1000));
    engine::ItemViewsHolder* first = list->viewOf(0);
    ASSERT_NE(first, nullptr);
    engine::Object* firstRoot = first->root;
    // Rows 50 to 58 now show, with 49 and 59 as buffers: 11 views, of which 10 come from the first
    // screen.
    list->scrollTo(120.0f * 50);  // row 50 at the top
    EXPECT_EQ(list->viewOf(0), nullptr);
    // The view that showed row 1 now shows a row of the new range, with that row's text.
    EXPECT_GE(first->itemIndex, 49);
    EXPECT_EQ(first->root, firstRoot);
    EXPECT_EQ(static_cast<RowViews*>(first)->label->text(), std::to_string(first->itemIndex + 1) + " row");
    EXPECT_EQ(list->createdViewCount(), 11) << "one more for the buffer row above";
    // Placed where its row is: row 50 is at the viewport's top edge.
    auto* rowRect = list->viewOf(50)->root->getComponent<engine::UiRect>();
    const engine::Rect viewport = obj("List").getComponent<engine::UiRect>()->screenRect();
    EXPECT_NEAR(rowRect->screenRect().min.y, viewport.min.y, 1e-3f);
}

TEST_F(RecyclingListTest, ContainerChangesUpdateTheVisibleRows) {
    list->data->resetItems(rows(20));
    // The count goes from 20 to 21, then 22 with the append, and back to 20 when the first two
    // rows, "-1 new" and "1 row", are removed.
    list->data->insertItems(0, {{-1, "new"}});
    EXPECT_EQ(list->data->count(), 21);
    EXPECT_EQ(labelOf(0), "-1 new");
    EXPECT_EQ(labelOf(1), "1 row");
    list->data->insertItems(list->data->count(), {{99, "last"}});
    EXPECT_EQ((*list->data)[21].label, "last") << "the count appends";
    list->data->removeItems(0, 2);
    EXPECT_EQ(labelOf(0), "2 row");
    // list() gives the rows themselves, so an edit there leaves the adapter's count stale until
    // notifyListChangedExternally is called.
    list->data->list().clear();
    EXPECT_EQ(list->itemCount(), 20) << "direct edits wait for the notification";
    list->data->notifyListChangedExternally();
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_EQ(list->visibleViewCount(), 0);
}

TEST_F(RecyclingListTest, FreezingTheEndEdgeKeepsTheEndInPlace) {
    list->data->resetItems(rows(100));
    list->scrollTo(1200.0f);
    // With an unchanged offset the five new rows push the old ones down the screen. Freezing the
    // end adds their height, 5 * 120 = 600, to the offset, so the rows on screen stay where they
    // are.
    list->data->insertItems(0, rows(5), false);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1200.0f) << "the start edge stays by default";
    list->data->insertItems(0, rows(5), true);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 1200.0f + 5 * 120.0f);
}

TEST_F(RecyclingListTest, DragScrollsAndAFlingCoastsAndKeepsVelocityOnCountChanges) {
    list->data->resetItems(rows(1000));
    const engine::Vec2 c = ui->centerOf(obj("List"));
    press(c);
    rt.runFrames(1);
    EXPECT_FALSE(rt.input().pointerBegan()) << "the list takes the press";
    for (int i = 1; i <= 5; ++i) {
        // One frame runs for each move, so the list sees five steps of 20 pixels and can work out
        // a speed from them.
        move(c - engine::Vec2(0, 20.0f * float(i)));  // finger up: later rows come into view
        rt.runFrames(1);
    }
    const float afterDrag = list->scrollOffset();
    EXPECT_NEAR(afterDrag, 200.0f, 1e-3f) << "100 pixels at half scale";
    // The release is at the last drag position, so it adds no scrolling; what moves the list
    // afterwards is its velocity alone.
    release(c - engine::Vec2(0, 100));
    rt.runFrames(1);
    EXPECT_GT(list->velocity(), 0.0f);
    list->data->insertItems(1000, rows(10));  // kept: the container keeps velocity
    EXPECT_GT(list->velocity(), 0.0f);
    rt.runFrames(10);
    EXPECT_GT(list->scrollOffset(), afterDrag) << "coasting after release";
    rt.runFrames(600);
    EXPECT_EQ(list->velocity(), 0.0f);
}

TEST_F(RecyclingListTest, WheelScrollsTheListUnderThePointer) {
    list->data->resetItems(rows(1000));
    // The wheel goes to the list under the pointer, so the pointer has to be moved there first.
    move(ui->centerOf(obj("List")));
    rt.input().queueWheel(-2.0f);  // two notches towards the user: down the list
    rt.runFrames(1);
    // A notch scrolls 120 units here. Ten notches back would give 240 - 1200 = -960, which is held
    // at 0.
    EXPECT_FLOAT_EQ(list->scrollOffset(), 240.0f);
    rt.input().queueWheel(10.0f);
    rt.runFrames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0.0f) << "clamped at the start";
}

TEST_F(RecyclingListTest, RowsOutsideTheViewportAreClippedAndCannotBeHit) {
    list->data->resetItems(rows(1000));
    ui->buildDrawList();
    const engine::Rect viewport = obj("List").getComponent<engine::UiRect>()->screenRect();
    int rowRects = 0;
    for (const auto& cmd : ui->drawList().commands) {
        if (cmd.kind != engine::UiDrawCommand::Kind::Rect) continue;
        ++rowRects;
        // Row 8 runs past the viewport's end, so it is drawn and cut by the clip rectangle. The
        // inactive Cover draws nothing; its rectangle would fail this check.
        EXPECT_TRUE(cmd.clipped);
        EXPECT_EQ(cmd.clipMin, viewport.min);
        EXPECT_EQ(cmd.clipMax, viewport.max);
    }
    EXPECT_EQ(rowRects, 9) << "the buffer row lies wholly outside and is not drawn";
    // Below the viewport, where the buffer row is, nothing of the list takes a press.
    EXPECT_EQ(ui->hitTest({270, viewport.max.y + 10}), nullptr);
}

}  // namespace
