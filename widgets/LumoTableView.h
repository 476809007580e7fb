// LumoTableView: a scroll view over a long list of cells that keeps only the visible ones.
//
// A data source says how many cells there are, how big each one is along the scrolling axis
// and builds the cell for an index (taking a recycled one from dequeueCell() when it can).
// Cells that scroll out of sight move to a free list in the order they leave. A delegate hears
// about touched, highlighted, unhighlighted and recycled cells: a tap highlights its cell at
// touch-down and gives unhighlight then touched at release (released inside the table's
// bounding box); scrolling past the move threshold unhighlights it instead.
//
// Vertical tables fill bottom-up by default (cell 0 at the bottom); top-down puts cell 0 at
// the top. The table is its own scroll-view delegate; the table delegate also receives the
// scroll-view callbacks. Neither the data source nor the delegate is retained. The table keeps
// its displayed cells (sorted by index) and its free cells.
//
// Call insertCellAtIndex / removeCellAtIndex after the data source has added / dropped the
// cell. Indexes handed to updateCellAtIndex and insertCellAtIndex must lie in 0 ... count - 1
// of what the data source then reports; removeCellAtIndex takes any displayed index. Others
// are ignored. Render thread only.
#pragma once

#include "engine/base/RefVector.h"
#include "widgets/LumoScrollView.h"
#include "widgets/LumoTableViewCell.h"

#include <set>
#include <vector>

class LumoTableView;

class LumoTableViewDataSource {
public:
    virtual ~LumoTableViewDataSource() = default;
    // The size of cell `idx`; by default cellSizeForTable().
    virtual engine::Size tableCellSizeForIndex(LumoTableView* table, unsigned idx);
    // The size of every cell; (0, 0) by default.
    virtual engine::Size cellSizeForTable(LumoTableView* table);
    // The cell to show for `idx` (a new one, or one from table->dequeueCell()).
    virtual LumoTableViewCell* tableCellAtIndex(LumoTableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(LumoTableView* table) = 0;
};

class LumoTableViewDelegate : public LumoScrollViewDelegate {
public:
    virtual void tableCellTouched(LumoTableView* table, LumoTableViewCell* cell) = 0;
    virtual void tableCellHighlight(LumoTableView* table, LumoTableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(LumoTableView* table, LumoTableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    // The cell is about to move to the free list.
    virtual void tableCellWillRecycle(LumoTableView* table, LumoTableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

class LumoTableView : public LumoScrollView, public LumoScrollViewDelegate {
public:
    enum VerticalFillOrder { kFillTopDown = 0, kFillBottomUp = 1 };
    // _indexFromOffset's answer for an offset outside every cell.
    static constexpr int kInvalidIndex = -1;

    static LumoTableView* create(LumoTableViewDataSource* dataSource, const engine::Size& viewSize);
    // Builds the first visible cells before it returns.
    static LumoTableView* create(LumoTableViewDataSource* dataSource, const engine::Size& viewSize,
                                 engine::Node* container);
    bool initWithViewSize(const engine::Size& viewSize, engine::Node* container) override;
    using LumoScrollView::initWithViewSize;

    void setDataSource(LumoTableViewDataSource* source) { m_dataSource = source; }
    LumoTableViewDataSource* getDataSource() const { return m_dataSource; }
    // The table delegate (the scroll view's own delegate stays the table).
    void setDelegate(LumoTableViewDelegate* delegate) { m_tableViewDelegate = delegate; }
    LumoTableViewDelegate* getDelegate() const { return m_tableViewDelegate; }
    // Reloads the cells when the order changes while cells are displayed.
    void setVerticalFillOrder(int order);
    int getVerticalFillOrder() const { return m_verticalFillOrder; }

    // Recycles every displayed cell, recomputes the sizes, shows the start of the content and
    // builds the visible cells again.
    void reloadData();
    // The displayed cell with that index, or nullptr.
    LumoTableViewCell* cellAtIndex(unsigned idx) const;
    // The cell that left sight first, taken off the free list (autoreleased); nullptr when
    // the list is empty.
    LumoTableViewCell* dequeueCell();
    // Asks the data source again for cell `idx` and shows it.
    void updateCellAtIndex(unsigned idx);
    // The data source has a new cell at `idx`: later displayed cells move one index on.
    void insertCellAtIndex(unsigned idx);
    // Displayed cell `idx` goes away: later displayed cells move one index back.
    void removeCellAtIndex(unsigned idx);
    // Horizontal tables: scrolls by the least amount that shows the whole cell.
    void scrollToIndex(unsigned idx);

    // What the table holds, for callers that watch it.
    const engine::RefVector<LumoTableViewCell>& getCellsUsed() const { return m_cellsUsed; }
    const engine::RefVector<LumoTableViewCell>& getCellsFreed() const { return m_cellsFreed; }
    const std::set<unsigned>& getIndices() const { return m_indices; }

    // Offsets and indexes along the scrolling axis (container space).
    engine::Vec2 _offsetFromIndex(unsigned idx) const;
    int _indexFromOffset(engine::Vec2 offset) const;

    // --- overrides -----------------------------------------------------------------------
    void scrollViewDidScroll(LumoScrollView* view) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    LumoTableView() = default;
    ~LumoTableView() override;

private:
    void _updateCellPositions();
    void _updateContentSize();
    engine::Vec2 __offsetFromIndex(unsigned idx) const;
    int __indexFromOffset(engine::Vec2 offset) const;
    void _setIndexForCell(unsigned idx, LumoTableViewCell* cell);
    void _addCellIfNecessary(LumoTableViewCell* cell);
    void _moveCellOutOfSight(LumoTableViewCell* cell);
    // After cells changed index: every displayed cell at the place of its index, the index
    // set rebuilt from the displayed cells.
    void replaceDisplayedCells();
    unsigned cellCount();
    bool isHorizontal() const { return getDirection() == kHorizontal; }

    LumoTableViewCell* m_touchedCell = nullptr; // one of m_cellsUsed
    std::set<unsigned> m_indices;
    std::vector<float> m_cellsPositions;
    engine::RefVector<LumoTableViewCell> m_cellsUsed;
    engine::RefVector<LumoTableViewCell> m_cellsFreed;
    LumoTableViewDataSource* m_dataSource = nullptr;
    LumoTableViewDelegate* m_tableViewDelegate = nullptr;
    int m_oldDirection = -1;
    int m_verticalFillOrder = kFillBottomUp;
};
