// The table view: fill orders, cells kept to the visible range and recycled in leave order,
// insert and remove, scrollToIndex, and the highlight / touched sequences under real touches.
#include "widgets/LumoTableView.h"

#include "tests/widgets/ScrollTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;

namespace {

// Cells of the given lengths along the axis (width `breadth` across it); records what the
// table tells its delegate and every cell it had to make.
class Source : public LumoTableViewDataSource, public LumoTableViewDelegate {
public:
    Source(std::vector<float> lengths, float breadth, bool horizontal = false)
        : lengths(std::move(lengths)), breadth(breadth), horizontal(horizontal) {}

    Size tableCellSizeForIndex(LumoTableView* table, unsigned idx) override {
        (void)table;
        return horizontal ? Size(lengths[idx], breadth) : Size(breadth, lengths[idx]);
    }
    LumoTableViewCell* tableCellAtIndex(LumoTableView* table, unsigned idx) override {
        (void)idx;
        LumoTableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = LumoTableViewCell::create();
            made.push_back(cell);
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(LumoTableView* table) override {
        (void)table;
        return static_cast<unsigned>(lengths.size());
    }

    void scrollViewDidScroll(LumoScrollView* view) override { (void)view; }
    void tableCellTouched(LumoTableView* table, LumoTableViewCell* cell) override {
        (void)table;
        events.push_back("touched " + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(LumoTableView* table, LumoTableViewCell* cell) override {
        (void)table;
        events.push_back("highlight " + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(LumoTableView* table, LumoTableViewCell* cell) override {
        (void)table;
        events.push_back("unhighlight " + std::to_string(cell->getIdx()));
    }
    void tableCellWillRecycle(LumoTableView* table, LumoTableViewCell* cell) override {
        (void)table;
        recycled.push_back(cell);
    }

    std::vector<float> lengths;
    float breadth;
    bool horizontal;
    std::vector<LumoTableViewCell*> made;
    std::vector<LumoTableViewCell*> recycled;
    std::vector<std::string> events;
};

std::vector<unsigned> displayedIndexes(const LumoTableView* table) {
    std::vector<unsigned> indexes;
    for (const auto& cell : table->getCellsUsed())
        indexes.push_back(cell->getIdx());
    return indexes;
}

class LumoTableViewTest : public scroll_test::ScrollTest {
protected:
    LumoTableView* makeTable(Source& source, Size view, int fillOrder) {
        LumoTableView* table = LumoTableView::create(&source, view);
        table->setDelegate(&source);
        table->setVerticalFillOrder(fillOrder);
        scene()->addChild(table);
        return table;
    }
};

TEST_F(LumoTableViewTest, TopDownFillPutsCellZeroAtTheTop) {
    Source source({100, 100, 100}, 200);
    LumoTableView* table = makeTable(source, Size(200, 250), LumoTableView::kFillTopDown);
    EXPECT_EQ(table->getContentSize(), Size(200, 300));
    ASSERT_EQ(displayedIndexes(table), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 200));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 100));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 0));
    // Cell 0's top edge is the view's top edge.
    EXPECT_EQ(table->getContentOffset().y, -50.0f);
    EXPECT_EQ(table->getContainer()->convertToWorldSpace(Vec2(0, 300)).y, 250.0f);
}

TEST_F(LumoTableViewTest, BottomUpFillPutsCellZeroAtTheBottom) {
    Source source({100, 100, 100}, 200);
    LumoTableView* table = makeTable(source, Size(200, 250), LumoTableView::kFillBottomUp);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 200));
    // The start of the content is its top: cells 1 and 2 show, 0 only touches the edge.
    EXPECT_EQ(table->getContentOffset().y, -50.0f);
}

TEST_F(LumoTableViewTest, ScrollingKeepsTheVisibleCellsAndRecyclesInLeaveOrder) {
    Source source(std::vector<float>(100, 50), 200);
    LumoTableView* table = makeTable(source, Size(200, 200), LumoTableView::kFillTopDown);
    // The bottom edge lies on the boundary of cells 3 and 4, which belongs to both; the
    // search meets cell 3.
    ASSERT_EQ(displayedIndexes(table), (std::vector<unsigned>{0, 1, 2, 3}));
    source.recycled.clear();

    // 120 points down the list: cells 0 and 1 are out of sight.
    table->setContentOffset(table->getContentOffset() + Vec2(0, 120), false);
    EXPECT_EQ(displayedIndexes(table), (std::vector<unsigned>{2, 3, 4, 5, 6}));
    ASSERT_EQ(source.recycled.size(), 2u);
    ASSERT_EQ(table->getCellsFreed().size(), 0u); // cells 5 and 6 reused both
    source.recycled.clear();

    // Through the whole list in 30-point steps: never more than the visible range and the
    // cells touching its edges, and never more cells made than that.
    for (int step = 0; step < 170; ++step) {
        table->setContentOffset(table->getContentOffset() + Vec2(0, 30), false);
        const std::vector<unsigned> shown = displayedIndexes(table);
        ASSERT_LE(shown.size(), 6u);
        for (size_t i = 1; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], shown[i - 1] + 1);
    }
    EXPECT_EQ(displayedIndexes(table).back(), 99u);
    EXPECT_LE(source.made.size(), 7u);
}

TEST_F(LumoTableViewTest, DequeueReturnsCellsInTheOrderTheyLeft) {
    Source source(std::vector<float>(100, 50), 200);
    LumoTableView* table = makeTable(source, Size(200, 200), LumoTableView::kFillTopDown);
    const std::vector<LumoTableViewCell*> first = {table->cellAtIndex(0), table->cellAtIndex(1),
                                                   table->cellAtIndex(2)};
    source.recycled.clear(); // the cells of the bottom-up start
    // A data source that makes new cells and never dequeues: the free list fills up.
    struct NoReuse : Source {
        using Source::Source;
        LumoTableViewCell* tableCellAtIndex(LumoTableView* table, unsigned idx) override {
            (void)table;
            (void)idx;
            return LumoTableViewCell::create();
        }
    } fresh(std::vector<float>(100, 50), 200);
    table->setDataSource(&fresh);
    table->setContentOffset(table->getContentOffset() + Vec2(0, 160), false);
    ASSERT_EQ(table->getCellsFreed().size(), 3u);
    EXPECT_EQ(source.recycled, first);
    for (LumoTableViewCell* expected : first) {
        LumoTableViewCell* cell = table->dequeueCell();
        EXPECT_EQ(cell, expected);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getIdx(), LumoTableViewCell::kInvalidIndex); // reset
        EXPECT_EQ(cell->getParent(), nullptr);
    }
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(LumoTableViewTest, TouchesGiveHighlightUnhighlightAndTouchedInOrder) {
    struct Case {
        const char* name;
        std::vector<Vec2> path; // finger positions after the one it goes down at
        bool cancel;
        std::vector<std::string> expected;
    };
    // Cells of 50 points, top-down: cell 0 covers y 150 to 200 of the 200-point view.
    const Case cases[] = {
        {"a tap", {}, false, {"highlight 1", "unhighlight 1", "touched 1"}},
        {"a small wobble is still a tap",
         {{100, 128}},
         false,
         {"highlight 1", "unhighlight 1", "touched 1"}},
        {"a drag scrolls instead",
         {{100, 140}, {100, 160}},
         false,
         {"highlight 1", "unhighlight 1"}},
        {"a cancelled touch", {}, true, {"highlight 1", "unhighlight 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source(std::vector<float>(20, 50), 200);
        LumoTableView* table = makeTable(source, Size(200, 200), LumoTableView::kFillTopDown);
        Vec2 point(100, 125);
        down(1, point);
        for (const Vec2& next : c.path) {
            clock().advance(0.016);
            point = next;
            move(1, point);
        }
        if (c.cancel)
            touchCancel(1, designToView(point));
        else
            up(1, point);
        EXPECT_EQ(source.events, c.expected);
        table->removeFromParent();
    }
}

TEST_F(LumoTableViewTest, AReleaseOutsideTheTableSendsNeitherUnhighlightNorTouched) {
    Source source(std::vector<float>(20, 50), 200);
    LumoTableView* table = makeTable(source, Size(200, 200), LumoTableView::kFillTopDown);
    table->setPosition(Vec2(100, 100));
    // Three points inside the top edge, released three points above it (below the threshold).
    down(1, Vec2(200, 297));
    move(1, Vec2(200, 303));
    ASSERT_FALSE(table->isTouchMoved());
    up(1, Vec2(200, 303));
    EXPECT_EQ(source.events, (std::vector<std::string>{"highlight 0"}));
}

TEST_F(LumoTableViewTest, ACellRecycledUnderTheFingerIsNotReportedAtRelease) {
    Source source(std::vector<float>(20, 50), 200);
    LumoTableView* table = makeTable(source, Size(200, 200), LumoTableView::kFillTopDown);
    down(1, Vec2(100, 125));
    ASSERT_EQ(source.events, (std::vector<std::string>{"highlight 1"}));
    // The list is reloaded while the finger is down: its cells are rebuilt from the free list
    // and the cells left over are dropped.
    table->reloadData();
    while (table->dequeueCell()) {
    }
    runFrames(1); // the autorelease pool lets the dropped cells go
    up(1, Vec2(100, 125));
    EXPECT_EQ(source.events, (std::vector<std::string>{"highlight 1"}));
}

TEST_F(LumoTableViewTest, ReloadingWithNoCellsRemovesEveryCell) {
    Source source({100, 100, 100}, 200);
    LumoTableView* table = makeTable(source, Size(200, 250), LumoTableView::kFillTopDown);
    ASSERT_EQ(table->getCellsUsed().size(), 3u);
    source.lengths.clear();
    source.made.clear();
    table->reloadData();
    EXPECT_TRUE(table->getCellsUsed().empty());
    EXPECT_TRUE(table->getIndices().empty());
    EXPECT_EQ(table->getCellsFreed().size(), 3u);
    EXPECT_TRUE(source.made.empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(table->getContentSize(), Size(0, 0));
}

TEST_F(LumoTableViewTest, RemovingAndInsertingShiftLaterCellsAndTheirPlaces) {
    Source source({50, 50, 50, 50, 50}, 200);
    LumoTableView* table = makeTable(source, Size(200, 300), LumoTableView::kFillTopDown);
    ASSERT_EQ(displayedIndexes(table), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    LumoTableViewCell* third = table->cellAtIndex(2);

    source.lengths.pop_back(); // the data source drops one cell
    table->removeCellAtIndex(1);
    EXPECT_EQ(displayedIndexes(table), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(table->cellAtIndex(1), third);
    EXPECT_EQ(table->getContentSize().height, 200.0f);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(table->cellAtIndex(i)->getPosition().y, 150.0f - 50.0f * i) << i;

    source.lengths.insert(source.lengths.begin(), 80); // and gains a taller one at 0
    table->insertCellAtIndex(0);
    EXPECT_EQ(displayedIndexes(table), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(2), third);
    EXPECT_EQ(table->getContentSize().height, 280.0f);
    const float expectedY[] = {200, 150, 100, 50, 0}; // from the top: 80, 50, 50, 50, 50
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(table->cellAtIndex(i)->getPosition().y, expectedY[i]) << i;
}

TEST_F(LumoTableViewTest, ScrollToIndexShowsTheWholeCellWithTheLeastMove) {
    Source source(std::vector<float>(10, 100), 100, true);
    LumoTableView* table = LumoTableView::create(&source, Size(250, 100));
    table->setDirection(LumoScrollView::kHorizontal);
    table->reloadData();
    scene()->addChild(table);
    ASSERT_EQ(table->getContentOffset().x, 0.0f);
    table->scrollToIndex(1); // fully visible: nothing
    EXPECT_EQ(table->getContentOffset().x, 0.0f);
    table->scrollToIndex(4); // 400 to 500: its end at the right edge
    EXPECT_EQ(table->getContentOffset().x, -250.0f);
    table->scrollToIndex(0); // its start at the left edge
    EXPECT_EQ(table->getContentOffset().x, 0.0f);
}

} // namespace
