/*
 * Turns a scroll offset into the range of cell indexes in view, recycles displayed cells that left
 * the range and asks the data source for those missing from it. The size pass stores running start
 * positions, which index lookup searches and cell placement reads, so it has to run before either
 * when counts or sizes change. Displayed cells stay sorted by index, with a matching index set for
 * quick membership tests. The scroll pass trims both ends of that list and then fills gaps. Touch
 * handlers remember one displayed cell and report it to the table delegate.
 */
#include "widgets/LumoTableView.h"

#include "engine/base/Create.h"

#include <algorithm>

using engine::Rect;
using engine::Size;
using engine::Touch;
using engine::Vec2;

LumoTableViewCell* LumoTableViewCell::create() {
    auto* cell = new LumoTableViewCell();
    return engine::finishCreate(cell, cell->init());
}

Size LumoTableViewDataSource::tableCellSizeForIndex(LumoTableView* table, unsigned idx) {
    (void)idx;
    return cellSizeForTable(table);
}

Size LumoTableViewDataSource::cellSizeForTable(LumoTableView* table) {
    (void)table;
    return Size::zero();
}

// --- creation ----------------------------------------------------------------------------

LumoTableView* LumoTableView::create(LumoTableViewDataSource* dataSource, const Size& viewSize) {
    return create(dataSource, viewSize, nullptr);
}

LumoTableView* LumoTableView::create(LumoTableViewDataSource* dataSource, const Size& viewSize,
                                     engine::Node* container) {
    auto* table = new LumoTableView();
    if (!engine::finishCreate(table, table->initWithViewSize(viewSize, container)))
        return nullptr;
    // The data source is set after init, so anything init triggers sees a count of zero. Positions
    // must precede the content size, which is the last position.
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool LumoTableView::initWithViewSize(const Size& viewSize, engine::Node* container) {
    if (!LumoScrollView::initWithViewSize(viewSize, container))
        return false;
    m_cellsUsed.clear();
    m_cellsFreed.clear();
    m_indices.clear();
    m_verticalFillOrder = kFillBottomUp;
    setDirection(kVertical);
    // Qualified because the table's own setDelegate hides the base one and takes the table
    // delegate instead. This registration is what routes scroll callbacks into the table.
    LumoScrollView::setDelegate(this);
    return true;
}

LumoTableView::~LumoTableView() {
    m_indices.clear();
}

// Asked afresh on each call, not cached. Zero without a data source, so a method that has passed
// an idx >= cellCount() check may use m_dataSource without testing it for null.
unsigned LumoTableView::cellCount() {
    return m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
}

void LumoTableView::setVerticalFillOrder(int order) {
    if (m_verticalFillOrder == order)
        return;
    m_verticalFillOrder = order;
    // An empty display needs no reload, since the order is read whenever a cell is placed or
    // looked up.
    if (!m_cellsUsed.empty())
        reloadData();
}

// --- positions ---------------------------------------------------------------------------

void LumoTableView::_updateCellPositions() {
    const unsigned count = cellCount();
    // One entry more than there are cells: entry i is where cell i starts and entry i + 1 where it
    // ends. Sizes 40, 60 and 50 give 0, 40, 100, 150, the last being the total length. With no
    // cells a single 0 remains, which index lookup treats as having no cell.
    m_cellsPositions.assign(count + 1, 0.0f);
    if (count < 1)
        return;
    float position = 0;
    for (unsigned i = 0; i < count; ++i) {
        m_cellsPositions[i] = position;
        const Size size = m_dataSource->tableCellSizeForIndex(this, i);
        position += isHorizontal() ? size.width : size.height;
    }
    m_cellsPositions[count] = position;
}

void LumoTableView::_updateContentSize() {
    const unsigned count = cellCount();
    Size size;
    // The size test guards against a data source whose count changed since the positions were
    // computed. The stale total is then not used.
    if (count > 0 && m_cellsPositions.size() == count + 1) {
        const float total = m_cellsPositions[count];
        size =
            isHorizontal() ? Size(total, getViewSize().height) : Size(getViewSize().width, total);
    }
    setContentSize(size);
    // The offset moves only when the direction differs from the one last handled, so inserting or
    // removing a cell keeps the scroll place. reloadData() sets m_oldDirection to -1 to force the
    // move. The content size is set first, so the offset is chosen for the new content.
    if (m_oldDirection != getDirection()) {
        if (isHorizontal())
            setContentOffset(Vec2::zero(), false);
        else
            setContentOffset(Vec2(0, minContainerOffset().y), false);
        m_oldDirection = getDirection();
    }
}

Vec2 LumoTableView::__offsetFromIndex(unsigned idx) const {
    const float position = idx < m_cellsPositions.size() ? m_cellsPositions[idx] : 0.0f;
    return isHorizontal() ? Vec2(position, 0) : Vec2(0, position);
}

// Gives the cell's lower left corner in the container. Stored positions run from cell 0 onwards,
// so top-down order mirrors them: with heights 40, 60 and 50, cell 0 lands at 150 - 0 - 40 = 110
// and cell 2 at 150 - 100 - 50 = 0. The cell's own height is subtracted because the mirrored
// position is its upper edge.
Vec2 LumoTableView::_offsetFromIndex(unsigned idx) const {
    Vec2 offset = __offsetFromIndex(idx);
    if (m_verticalFillOrder == kFillTopDown) {
        const Size cell =
            m_dataSource
                ? m_dataSource->tableCellSizeForIndex(const_cast<LumoTableView*>(this), idx)
                : Size::zero();
        offset.y = getContentSize().height - offset.y - cell.height;
    }
    return offset;
}

// Binary search for the cell whose start and end enclose the offset. Both ends count, so an offset
// on a shared edge gives whichever neighbour is probed first: with positions 0, 40, 100, 150,
// searching for 100 probes cell 1 first and returns 1.
int LumoTableView::__indexFromOffset(Vec2 offset) const {
    if (m_cellsPositions.size() < 2)
        return 0;
    int low = 0;
    int high = static_cast<int>(m_cellsPositions.size()) - 2; // count - 1
    const float search = isHorizontal() ? offset.x : offset.y;
    while (high >= low) {
        const int index = low + (high - low) / 2;
        const float start = m_cellsPositions[static_cast<size_t>(index)];
        const float end = m_cellsPositions[static_cast<size_t>(index) + 1];
        if (search >= start && search <= end)
            return index;
        if (search < start)
            high = index - 1;
        else
            low = index + 1;
    }
    // A search before the first cell moves only high, so low is still 0 and the answer is cell 0.
    // A search past the last cell has raised low and is invalid.
    return low <= 0 ? 0 : kInvalidIndex;
}

int LumoTableView::_indexFromOffset(Vec2 offset) const {
    const int maxIndex = static_cast<int>(m_cellsPositions.size()) - 2;
    // Mirrors the point back into stored positions: with a total of 150, y = 120 becomes 30, which
    // lies in cell 0.
    if (m_verticalFillOrder == kFillTopDown)
        offset.y = getContentSize().height - offset.y;
    int index = __indexFromOffset(offset);
    if (index != kInvalidIndex) {
        index = std::max(0, index);
        // Catches the empty table, where the search answers 0 but maxIndex is -1.
        if (index > maxIndex)
            index = kInvalidIndex;
    }
    return index;
}

// --- cells -------------------------------------------------------------------------------

LumoTableViewCell* LumoTableView::cellAtIndex(unsigned idx) const {
    // The index set spares a walk through the list for the common case of a cell that is not
    // displayed.
    if (m_indices.count(idx) == 0)
        return nullptr;
    for (const auto& cell : m_cellsUsed)
        if (cell->getIdx() == idx)
            return cell.get();
    return nullptr;
}

LumoTableViewCell* LumoTableView::dequeueCell() {
    if (m_cellsFreed.empty())
        return nullptr;
    LumoTableViewCell* cell = m_cellsFreed.front();
    // Retained before the erase, because the free list may hold the last reference. The
    // autorelease then balances it and leaves the caller a cell to use or retain.
    cell->retain();
    m_cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

void LumoTableView::_setIndexForCell(unsigned idx, LumoTableViewCell* cell) {
    // A zero anchor makes the position mean the lower left corner, as _offsetFromIndex computes
    // it.
    cell->setAnchorPoint(Vec2::zero());
    cell->setPosition(_offsetFromIndex(idx));
    cell->setIdx(idx);
}

// The cell must already carry its index, which decides its place in the sorted list: adding 4 to
// cells 3 and 5 puts it at place 1. The scroll pass relies on this order when it looks only at the
// front and back.
void LumoTableView::_addCellIfNecessary(LumoTableViewCell* cell) {
    if (cell->getParent() != getContainer())
        getContainer()->addChild(cell);
    if (!m_cellsUsed.contains(cell)) {
        size_t place = 0;
        while (place < m_cellsUsed.size() && m_cellsUsed.at(place)->getIdx() <= cell->getIdx())
            ++place;
        m_cellsUsed.insert(place, cell);
    }
    m_indices.insert(cell->getIdx());
}

void LumoTableView::_moveCellOutOfSight(LumoTableViewCell* cell) {
    // Kept alive by the free list from here on.
    engine::RefPtr<LumoTableViewCell> keep(cell);
    // The delegate hears first, while the cell still has its index and its parent.
    if (m_tableViewDelegate)
        m_tableViewDelegate->tableCellWillRecycle(this, cell);
    m_cellsFreed.pushBack(cell);
    m_cellsUsed.eraseObject(cell);
    // Must come before reset(), which overwrites the index needed here.
    m_indices.erase(cell->getIdx());
    // The touched cell is not retained: it must not outlive its place on screen.
    if (m_touchedCell == cell)
        m_touchedCell = nullptr;
    cell->reset();
    if (cell->getParent() == getContainer())
        getContainer()->removeChild(cell, true);
}

void LumoTableView::replaceDisplayedCells() {
    m_indices.clear();
    for (const auto& cell : m_cellsUsed) {
        _setIndexForCell(cell->getIdx(), cell.get());
        m_indices.insert(cell->getIdx());
    }
}

// The old cell is recycled before the data source is asked, so dequeueCell() may hand that same
// cell back. If the data source returns null, the index stays out of m_indices and a later scroll
// pass that covers it asks again.
void LumoTableView::updateCellAtIndex(unsigned idx) {
    if (idx >= cellCount())
        return;
    if (LumoTableViewCell* old = cellAtIndex(idx))
        _moveCellOutOfSight(old);
    LumoTableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    if (!cell)
        return;
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void LumoTableView::insertCellAtIndex(unsigned idx) {
    if (idx >= cellCount())
        return;
    // Positions first, so that moved cells and the new one land where the new sizes put them.
    _updateCellPositions();
    _updateContentSize();
    if (LumoTableViewCell* at = cellAtIndex(idx)) {
        // Cells from this place to the end shift by one: displayed 3, 4, 5 with an insert at 4
        // become 3, 5, 6, leaving 4 free for the new cell.
        for (long i = m_cellsUsed.indexOf(at); i < static_cast<long>(m_cellsUsed.size()); ++i) {
            LumoTableViewCell* cell = m_cellsUsed.at(static_cast<size_t>(i));
            cell->setIdx(cell->getIdx() + 1);
        }
    }
    replaceDisplayedCells();
    if (LumoTableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx)) {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }
}

void LumoTableView::removeCellAtIndex(unsigned idx) {
    // The data source no longer counts the cell, so the last displayed index may equal the
    // new count: any displayed index is accepted.
    LumoTableViewCell* cell = cellAtIndex(idx);
    if (!cell)
        return;
    const long place = m_cellsUsed.indexOf(cell);
    _moveCellOutOfSight(cell);
    m_indices.erase(idx);
    _updateCellPositions();
    _updateContentSize();
    // The removed cell's place now holds its successor, so the shift starts there: displayed 3, 4,
    // 5 without 4 leaves 3 and 5, and 5 becomes 4. Positions were recomputed above, so replacing
    // puts each cell at its new start.
    for (long i = static_cast<long>(m_cellsUsed.size()) - 1; i >= place; --i) {
        LumoTableViewCell* later = m_cellsUsed.at(static_cast<size_t>(i));
        later->setIdx(later->getIdx() - 1);
    }
    replaceDisplayedCells();
}

void LumoTableView::reloadData() {
    m_oldDirection = -1;
    // Walks a copy, so the loop does not depend on the live list if a delegate call changes it.
    for (const auto& cell : m_cellsUsed.snapshot()) {
        if (m_tableViewDelegate)
            m_tableViewDelegate->tableCellWillRecycle(this, cell.get());
        m_cellsFreed.pushBack(cell.get());
        cell->reset();
        if (cell->getParent() == getContainer())
            getContainer()->removeChild(cell.get(), true);
    }
    m_touchedCell = nullptr;
    m_indices.clear();
    m_cellsUsed.clear();
    _updateCellPositions();
    _updateContentSize();
    if (cellCount() > 0)
        scrollViewDidScroll(this);
}

void LumoTableView::scrollToIndex(unsigned idx) {
    if (idx >= cellCount())
        return;
    // The visible span runs from -offset.x to view - offset.x. With a view of 100 and an offset of
    // -50 it is 50 to 150, so a cell from 130 to 170 sets the offset to 100 - 40 - 130 = -70. A
    // cell already in full view changes nothing.
    const float position = _offsetFromIndex(idx).x;
    const float width = m_dataSource->tableCellSizeForIndex(this, idx).width;
    const Vec2 offset = getContentOffset();
    const float view = getViewSize().width;
    if (position < -offset.x)
        setContentOffset(Vec2(-position, offset.y), false);
    else if (position + width > view - offset.x)
        setContentOffset(Vec2(view - width - position, offset.y), false);
}

// --- scrolling ---------------------------------------------------------------------------

void LumoTableView::scrollViewDidScroll(LumoScrollView* view) {
    (void)view;
    const unsigned count = cellCount();
    if (count == 0)
        return;
    if (m_tableViewDelegate)
        m_tableViewDelegate->scrollViewDidScroll(this);

    const unsigned maxIndex = count - 1;
    const float scaleX = getContainer()->getScaleX();
    const float scaleY = getContainer()->getScaleY();
    const Size& viewSize = getViewSize();
    // The negated offset is the view's lower left corner in the container. Top-down order starts
    // from the upper edge instead, where the smallest visible index lies. Ten cells of height 50,
    // a view of 100 and an offset of -120 at scale 1 give y from 120 to 220: cells 2 to 4
    // bottom-up, or 5 to 7 top-down.
    Vec2 offset = getContentOffset() * -1.0f;
    if (m_verticalFillOrder == kFillTopDown)
        offset.y += viewSize.height / scaleY;
    int start = _indexFromOffset(offset);
    // An edge past the last cell has no index and is clamped to the last one.
    if (start == kInvalidIndex)
        start = static_cast<int>(maxIndex);
    if (m_verticalFillOrder == kFillTopDown)
        offset.y -= viewSize.height / scaleY;
    else
        offset.y += viewSize.height / scaleY;
    offset.x += viewSize.width / scaleX;
    int end = _indexFromOffset(offset);
    if (end == kInvalidIndex)
        end = static_cast<int>(maxIndex);

    while (!m_cellsUsed.empty() && static_cast<int>(m_cellsUsed.front()->getIdx()) < start)
        _moveCellOutOfSight(m_cellsUsed.front());
    while (!m_cellsUsed.empty()) {
        const unsigned last = m_cellsUsed.back()->getIdx();
        if (static_cast<int>(last) <= end || last > maxIndex)
            break;
        _moveCellOutOfSight(m_cellsUsed.back());
    }
    // Runs after the trimming, so cells that just left are on the free list for the data source to
    // reuse.
    for (int i = start; i <= end; ++i)
        if (m_indices.count(static_cast<unsigned>(i)) == 0)
            updateCellAtIndex(static_cast<unsigned>(i));
}

// --- touches -----------------------------------------------------------------------------

bool LumoTableView::onTouchBegan(Touch* touch) {
    if (!isVisible())
        return false;
    // A touch the view refuses (outside it, or a third finger) leaves the touched cell alone.
    if (!LumoScrollView::onTouchBegan(touch))
        return false;
    if (getTouchCount() == 1) {
        // The touch is converted to container space, where cell positions are measured. A cell
        // that is not displayed yields null and no highlight.
        const int index = _indexFromOffset(getContainer()->convertTouchToNodeSpace(touch));
        m_touchedCell =
            index == kInvalidIndex ? nullptr : cellAtIndex(static_cast<unsigned>(index));
        if (m_touchedCell && m_tableViewDelegate)
            m_tableViewDelegate->tableCellHighlight(this, m_touchedCell);
    } else if (m_touchedCell) {
        if (m_tableViewDelegate)
            m_tableViewDelegate->tableCellUnhighlight(this, m_touchedCell);
        m_touchedCell = nullptr;
    }
    return true;
}

void LumoTableView::onTouchMoved(Touch* touch) {
    LumoScrollView::onTouchMoved(touch);
    // Checked after the base class has handled the move. Clearing the pointer makes the
    // unhighlight happen once and stops the release from counting as a tap.
    if (m_touchedCell && isTouchMoved()) {
        if (m_tableViewDelegate)
            m_tableViewDelegate->tableCellUnhighlight(this, m_touchedCell);
        m_touchedCell = nullptr;
    }
}

void LumoTableView::onTouchEnded(Touch* touch) {
    if (isVisible() && m_touchedCell && getParent()) {
        // boundingBox() is in the parent's space, so the touch is converted to that space too.
        const Rect box = boundingBox();
        if (box.containsPoint(getParent()->convertTouchToNodeSpace(touch)) && m_tableViewDelegate) {
            // The delegate may reload the table: keep the cell alive for both calls.
            engine::RefPtr<LumoTableViewCell> cell(m_touchedCell);
            m_tableViewDelegate->tableCellUnhighlight(this, cell.get());
            m_tableViewDelegate->tableCellTouched(this, cell.get());
        }
    }
    m_touchedCell = nullptr;
    LumoScrollView::onTouchEnded(touch);
}

void LumoTableView::onTouchCancelled(Touch* touch) {
    LumoScrollView::onTouchCancelled(touch);
    if (m_touchedCell) {
        if (m_tableViewDelegate)
            m_tableViewDelegate->tableCellUnhighlight(this, m_touchedCell);
        m_touchedCell = nullptr;
    }
}
