/*
 * Turns horizontal drags and taps into offsets of a row of node pairs and shows the selected node
 * of the item nearest the middle. A touch runs from onTouchBegan, which clears the drag counters,
 * through onTouchMoved, which shifts and rescales the row step by step, to onTouchEnded, which
 * snaps the row or handles a tap. The content offset of the scroll view decides which item is
 * current, and m_curIndex keeps the last answer. Snaps and tap-moves share one keyed timer that
 * tells the animation listener.
 */
#include "widgets/CoverFlow.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Touch;
using engine::Vec2;

namespace {

constexpr const char* kSnappingEndKey = "CoverFlow.setIsDrag";
constexpr float kEaseRate = 2.0f;

engine::ActionInterval* easeOut(engine::ActionInterval* action) {
    return engine::EaseOut::create(action, kEaseRate);
}

// The rectangle of `node`'s unscaled content size centred on its position.
Rect centredRect(const Node* node) {
    // The position is the centre because loadMenu sets the anchor to (0.5, 0.5). Scale is left
    // out, so a selected node shrunk during a drag keeps its full tap area.
    const Size& size = node->getContentSize();
    return Rect(node->getPositionX() - size.width * 0.5f, node->getPositionY() - size.height * 0.5f,
                size.width, size.height);
}

} // namespace

CoverFlow* CoverFlow::create(int viewWidth, int viewHeight, int overscroll, int itemWidth,
                             int itemHeight) {
    auto* flow = new CoverFlow();
    if (!flow->init(viewWidth, viewHeight, overscroll, itemWidth, itemHeight)) {
        // The new object holds one reference, so release() destroys it when init fails. On success
        // autorelease() gives that reference to the pool, and the caller has to add or retain the
        // flow to keep it.
        flow->release();
        return nullptr;
    }
    flow->autorelease();
    return flow;
}

bool CoverFlow::init(int viewWidth, int viewHeight, int overscroll, int itemWidth, int itemHeight) {
    if (!Node::init())
        return false;
    m_windowSize = engine::Director::getInstance()->getWinSize();
    m_viewWidth = static_cast<float>(viewWidth);
    m_viewHeight = static_cast<float>(viewHeight);
    m_overscroll = static_cast<float>(overscroll);
    m_itemWidth = static_cast<float>(itemWidth);
    m_itemHeight = static_cast<float>(itemHeight);
    ignoreAnchorPointForPosition(false);
    setContentSize(Size(m_viewWidth, m_viewHeight));

    m_container = engine::Layer::create();
    if (!m_container)
        return false;
    m_container->ignoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(Vec2(0, 1));
    m_container->setContentSize(Size(m_viewWidth, m_viewHeight));
    m_container->setPosition(Vec2(0, m_viewHeight));

    m_scrollView = LumoScrollView::create(m_windowSize, m_container);
    if (!m_scrollView)
        return false;
    m_scrollView->setAnchorPoint(Vec2::zero());
    m_scrollView->setPosition(Vec2::zero());
    // The scroll view must not follow touches itself: this widget gets them from the
    // TouchDispatcher and sets the offset, and two movers would work against each other.
    m_scrollView->setTouchEnabled(false);
    m_scrollView->setDelegate(this);
    m_scrollView->setDirection(LumoScrollView::kHorizontal);
    // The row is placed by this widget alone: offsets are never clamped to the scroll view's
    // limits (the row is narrower than the window and moves past both of its ends).
    m_scrollView->setHeadBounceWidth(FLT_MAX);
    m_scrollView->setTailBounceWidth(FLT_MAX);
    m_scrollView->setHeadBounceHeight(FLT_MAX);
    m_scrollView->setTailBounceHeight(FLT_MAX);
    addChild(m_scrollView);
    return true;
}

// --- items -------------------------------------------------------------------------------

void CoverFlow::addMenuFromImagePath(const std::string& normalPath,
                                     const std::string& selectedPath) {
    loadMenu(engine::Sprite::create(normalPath), engine::Sprite::create(selectedPath));
}

void CoverFlow::addMenuFromLayoutPath(const std::string& normalPath,
                                      const std::string& selectedPath) {
    const Size item(m_itemWidth, m_itemHeight);
    Node* normal = LumoUtil::loadLayout(normalPath, this, item);
    Node* selected = LumoUtil::loadLayout(selectedPath, this, item);
    loadMenu(normal, selected);
}

void CoverFlow::addMenuFromImagePath(const std::string& path, float scale) {
    Node* normal = engine::Sprite::create(path);
    Node* selected = engine::Sprite::create(path);
    if (!normal || !selected)
        return;
    loadMenu(normal, selected);
    // This has to follow loadMenu, which sets the ratio from the two node sizes: equal images give
    // 1, so a scale of 0.8 stored earlier would be lost.
    m_sizeRatio = Vec2(scale, scale);
    for (const auto& node : m_normalItems)
        node->setScale(scale);
}

void CoverFlow::addMenuFromLayoutPath(const std::string& path, float scale) {
    const Size item(m_itemWidth, m_itemHeight);
    Node* normal = LumoUtil::loadLayout(path, this, item);
    Node* selected = LumoUtil::loadLayout(path, this, item);
    if (!normal || !selected)
        return;
    loadMenu(normal, selected);
    m_sizeRatio = Vec2(scale, scale);
    for (const auto& node : m_normalItems)
        node->setScale(scale);
}

void CoverFlow::loadMenu(Node* normal, Node* selected) {
    if (!normal || !selected)
        return;
    const int n = ++m_addedCount;
    const Size& normalSize = normal->getContentSize();
    const Size& selectedSize = selected->getContentSize();
    // How far the selected node shrinks to match the normal one: widths of 100 and 125 give 0.8. A
    // zero size gives 1 instead of a division by zero. One ratio serves the whole row, so the item
    // added last sets it.
    m_sizeRatio = Vec2(selectedSize.width != 0 ? normalSize.width / selectedSize.width : 1.0f,
                       selectedSize.height != 0 ? normalSize.height / selectedSize.height : 1.0f);
    const Vec2 centre(m_itemWidth * (static_cast<float>(n) - 0.5f), m_itemHeight * 0.5f);
    for (Node* node : {normal, selected}) {
        node->ignoreAnchorPointForPosition(false);
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(centre);
        m_container->addChild(node);
    }
    m_normalItems.pushBack(normal);
    m_selectedItems.pushBack(selected);

    // The offset that centres this item; n counts from 1. In a view 800 wide with items 200 wide,
    // the first item gives 300 and the third −100: offsets fall as the index grows, so
    // m_firstOffset is the upper end of the range.
    const float offset = m_viewWidth * 0.5f - m_itemWidth * (static_cast<float>(n) - 0.5f);
    // The last item's offset bounds the drag: with one item it is the first item's.
    m_lastOffset = Vec2(offset, 0);
    if (n == 1) {
        m_firstOffset = Vec2(offset, 0);
        m_scrollView->setContentOffset(m_firstOffset, false);
        normal->setVisible(false);
        selected->setVisible(true);
    } else {
        normal->setVisible(true);
        selected->setVisible(false);
    }
}

Node* CoverFlow::loadMenuLayoutFile(const std::string& path) {
    return LumoUtil::loadLayout(path, this, getContentSize());
}

int CoverFlow::getMenuNum() const {
    // The loops index both lists with this one count, so lists of unequal length count as empty
    // rather than let at() run past the shorter one.
    if (m_normalItems.empty() || m_normalItems.size() != m_selectedItems.size())
        return 0;
    return static_cast<int>(m_normalItems.size());
}

Node* CoverFlow::getNormalMenu(int index) const {
    if (index < 0 || index >= static_cast<int>(m_normalItems.size()))
        return nullptr;
    return m_normalItems.at(static_cast<size_t>(index));
}

Node* CoverFlow::getSelectedMenu(int index) const {
    if (index < 0 || index >= static_cast<int>(m_selectedItems.size()))
        return nullptr;
    return m_selectedItems.at(static_cast<size_t>(index));
}

void CoverFlow::replaceNormalMenu(int index, Node* node) {
    if (node && index >= 0 && index < static_cast<int>(m_normalItems.size()))
        m_normalItems.raw()[static_cast<size_t>(index)] = node;
}

void CoverFlow::replaceSelectedMenu(int index, Node* node) {
    if (node && index >= 0 && index < static_cast<int>(m_selectedItems.size()))
        m_selectedItems.raw()[static_cast<size_t>(index)] = node;
}

// --- current item ------------------------------------------------------------------------

float CoverFlow::getContentOffsetX() const {
    return m_scrollView->getContentOffset().x;
}

int CoverFlow::getCurMenuIndex() {
    const int count = getMenuNum();
    // The extra half item rounds to the nearest item. With items 200 wide and a first offset of
    // 300, an offset of 190 gives −110 − 100 = −210, and 210 / 200 picks item 1; an offset of 210
    // gives 190 and item 0 stays.
    const float d = (getContentOffsetX() - m_firstOffset.x) - m_itemWidth * 0.5f;
    float distance = static_cast<float>(std::abs(static_cast<int>(d)));
    distance = std::max(0.0f, std::min(m_itemWidth * static_cast<float>(count), distance));
    int index = m_itemWidth > 0 ? static_cast<int>(distance / m_itemWidth) : 0;
    if (index < 0)
        index = 0;
    // Past the last item the index is pulled back to it. An empty row has a count of 0, so this is
    // also where −1 comes from.
    if (index >= count)
        index = count - 1;
    m_curIndex = index;
    return index;
}

void CoverFlow::setCurMenuIndex(int index, bool animated) {
    const int count = getMenuNum();
    if (count == 0 || index < 0 || index >= count)
        return;
    const int previous = m_curIndex;
    float target = 0;
    for (int i = 0; i < count; ++i) {
        Node* normal = m_normalItems.at(static_cast<size_t>(i));
        Node* selected = m_selectedItems.at(static_cast<size_t>(i));
        const bool current = i == index;
        normal->setVisible(!current);
        selected->setVisible(current);
        if (current) {
            m_curIndex = i;
            target = m_viewWidth * 0.5f - normal->getPositionX();
        }
    }
    if (!animated) {
        m_scrollView->setContentOffset(Vec2(target, 0), false);
        return;
    }
    m_selectedItems.at(static_cast<size_t>(index))
        ->runAction(easeOut(engine::ScaleTo::create(kAnimationDuration, 1.0f)));
    // The selected node of the item being left is already hidden; it is shrunk so that it is small
    // when next shown. One factor serves both axes, so a ratio of (0.8, 0.7) gives 0.7. The range
    // check covers the −1 that getCurMenuIndex stores for an empty row.
    if (previous != index && previous >= 0 && previous < count)
        m_selectedItems.at(static_cast<size_t>(previous))
            ->runAction(easeOut(engine::ScaleTo::create(kAnimationDuration,
                                                        std::min(m_sizeRatio.x, m_sizeRatio.y))));
    // MoveBy takes a distance, not a destination: going from item 0 at 300 to item 2 at −100 moves
    // the row by −400.
    m_container->runAction(
        easeOut(engine::MoveBy::create(kAnimationDuration, Vec2(target - getContentOffsetX(), 0))));
}

// --- feedback ----------------------------------------------------------------------------

void CoverFlow::setIsDrag(float dt) {
    (void)dt;
    // Cleared before the call, so a listener that asks getIsDrag() already sees false.
    m_snapping = false;
    if (m_animationListener)
        m_animationListener->onCoverAnimationEnd();
}

void CoverFlow::scheduleSnappingEnd() {
    // A new snap or tap-move restarts the 0.5 s.
    unschedule(kSnappingEndKey);
    scheduleOnce([this](float dt) { setIsDrag(dt); }, kSnappingEndKey, kAnimationDuration);
}

void CoverFlow::setFlingLeftSound(const std::string& path) {
    m_flingLeftSound = path;
    if (!path.empty())
        LumoSoundManager::preloadEffect(path);
}

void CoverFlow::setFlingRightSound(const std::string& path) {
    m_flingRightSound = path;
    if (!path.empty())
        LumoSoundManager::preloadEffect(path);
}

void CoverFlow::playFlingSound() {
    const std::string* sound = nullptr;
    if (m_lastDelta < 0)
        sound = &m_flingLeftSound;
    else if (m_lastDelta > 0)
        sound = &m_flingRightSound;
    if (!sound || sound->empty())
        return;
    // Forgetting the direction keeps one step from sounding twice: when onTouchMoved has just
    // played the sound for a full item, onTouchEnded stays silent unless another step came in
    // between.
    m_lastDelta = 0;
    LumoSoundManager::playEffect(*sound);
}

// --- movement ----------------------------------------------------------------------------

void CoverFlow::adjustScrollView(const Vec2& step) {
    // Offsets shrink towards later items, so the last offset is the lower bound. With offsets from
    // 300 down to −100 and an overscroll of 50, x stays between −150 and 350.
    const float x = std::max(m_lastOffset.x - m_overscroll, std::min(m_firstOffset.x + m_overscroll,
                                                                     getContentOffsetX() + step.x));
    // Visibility and scale change only between the two end offsets; in the overscroll the end item
    // keeps the look it had last.
    if (x >= m_lastOffset.x && x <= m_firstOffset.x) {
        const int current = getCurMenuIndex();
        const int count = getMenuNum();
        for (int i = 0; i < count; ++i) {
            Node* normal = m_normalItems.at(static_cast<size_t>(i));
            Node* selected = m_selectedItems.at(static_cast<size_t>(i));
            if (i != current) {
                normal->setVisible(true);
                selected->setVisible(false);
                continue;
            }
            const float half = m_itemWidth * 0.5f;
            const float distance = static_cast<float>(
                std::abs(static_cast<int>(x + selected->getPositionX() - m_viewWidth * 0.5f)));
            // t is 1 when the item is centred and 0 when it is half an item away, and the scale
            // goes from the ratio to 1 with it. For an item 200 wide, 50 points off centre, with a
            // ratio of 0.8, t is 0.5 and the scale 0.9.
            const float t = half > 0 ? (half - distance) / half : 1.0f;
            selected->setScaleX(m_sizeRatio.x + (1.0f - m_sizeRatio.x) * t);
            selected->setScaleY(m_sizeRatio.y + (1.0f - m_sizeRatio.y) * t);
            normal->setVisible(false);
            selected->setVisible(true);
        }
    }
    // The finger takes over from any snap still running.
    m_scrollView->unscheduleAllSelectors();
    m_scrollView->stopAllActions();
    m_scrollView->stopScrollAnimation();
    m_scrollView->setContentOffset(Vec2(x, 0), false);
}

void CoverFlow::adjustEndScrollView() {
    m_snapping = true;
    const int current = getCurMenuIndex();
    const int count = getMenuNum();
    // An empty row has nothing to centre, but the timer below still starts, so the animation
    // listener is told of an end in that case too.
    if (current >= 0) {
        const float dx =
            m_viewWidth * 0.5f -
            (m_normalItems.at(static_cast<size_t>(current))->getPositionX() + getContentOffsetX());
        m_container->runAction(easeOut(engine::MoveBy::create(kAnimationDuration, Vec2(dx, 0))));
    }
    for (int i = 0; i < count; ++i) {
        Node* normal = m_normalItems.at(static_cast<size_t>(i));
        Node* selected = m_selectedItems.at(static_cast<size_t>(i));
        const bool isCurrent = i == current;
        normal->setVisible(!isCurrent);
        selected->setVisible(isCurrent);
        // Dragging may have left this node partly shrunk, so it grows back to full size while the
        // row moves.
        if (isCurrent)
            selected->runAction(easeOut(engine::ScaleTo::create(kAnimationDuration, 1.0f)));
    }
    scheduleSnappingEnd();
}

// --- touches -----------------------------------------------------------------------------

bool CoverFlow::insideRow(Touch* touch) const {
    // Measured in the space of the scroll view, not of the container, which moves with the row.
    // init gives the container the size of the view, so this tests the visible strip, however many
    // items there are.
    const Vec2 point = m_scrollView->convertTouchToNodeSpace(touch);
    const Size& row = m_container->getContentSize();
    return Rect(0, 0, row.width, row.height).containsPoint(point);
}

bool CoverFlow::onTouchBegan(Touch* touch) {
    if (!m_touchEnabled)
        return false;
    // The counters belong to one touch: a remainder from the touch before could turn a tap into a
    // drag or bring the fling sound too early.
    m_dragTotal = 0;
    m_flingAccumulator = 0;
    m_lastDelta = 0;
    if (!insideRow(touch))
        return false;
    if (m_touchListener)
        m_touchListener->onCoverTouchBegan(touch);
    return true;
}

void CoverFlow::onTouchMoved(Touch* touch) {
    if (!insideRow(touch))
        return;
    if (m_touchListener)
        m_touchListener->onCoverTouchMoved(touch);
    const float quarter = m_itemWidth * 0.25f;
    const float step = std::max(
        -quarter, std::min(quarter, touch->getLocation().x - touch->getPreviousLocation().x));
    adjustScrollView(Vec2(step, 0));
    m_flingAccumulator += step;
    m_lastDelta = step;
    // Steps are summed without their sign, so 10 points right and 10 back left make 20 and count
    // as a drag. Each step is cut to whole points first, so one of 0.7 adds nothing.
    m_dragTotal += static_cast<float>(std::abs(static_cast<int>(step)));
    // The remainder is kept for the next item: with items 200 wide, a sum of 230 plays the sound
    // and goes on from 30.
    if (m_flingAccumulator > m_itemWidth) {
        playFlingSound();
        m_flingAccumulator -= m_itemWidth;
    } else if (m_flingAccumulator < -m_itemWidth) {
        playFlingSound();
        m_flingAccumulator += m_itemWidth;
    }
}

void CoverFlow::onTouchEnded(Touch* touch) {
    playFlingSound();
    if (m_touchListener)
        m_touchListener->onCoverTouchEnded(touch);
    if (m_dragTotal >= kTapDistance) {
        adjustEndScrollView();
        return;
    }
    // A tap: on the current item a click, on a side item a move that centres it.
    const Vec2 point = m_container->convertTouchToNodeSpace(touch);
    const int current = getCurMenuIndex();
    const int count = getMenuNum();
    // The click listener may change the widget: keep it alive for the loop.
    engine::RefPtr<CoverFlow> keep(this);
    for (int i = 0; i < count; ++i) {
        Node* normal = m_normalItems.at(static_cast<size_t>(i));
        Node* selected = m_selectedItems.at(static_cast<size_t>(i));
        if (i == current) {
            if (centredRect(selected).containsPoint(point) && !m_snapping && m_clickListener)
                m_clickListener->onCoverFlowClick(current);
        } else if (centredRect(normal).containsPoint(point)) {
            // No finger step stands behind this sound, so a direction is set for playFlingSound:
            // centring an earlier item moves the row to the right, which is positive.
            m_lastDelta = i < current ? m_itemWidth : -m_itemWidth;
            playFlingSound();
            setCurMenuIndex(i, true);
            scheduleSnappingEnd();
        }
    }
}

void CoverFlow::onTouchCancelled(Touch* touch) {
    // The listener has no call of its own for a cancelled touch, so it is told that the touch
    // ended.
    if (m_touchListener)
        m_touchListener->onCoverTouchEnded(touch);
    // Without this the row would stay wherever the finger left it, between two items.
    adjustEndScrollView();
}

// --- stage -------------------------------------------------------------------------------

void CoverFlow::onEnter() {
    Node::onEnter();
    // Leaving the stage dropped the timer that ends the half second after a snap: a flow that
    // comes back takes clicks at once.
    m_snapping = false;
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, 0, false);
}

void CoverFlow::onExit() {
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    if (!m_flingLeftSound.empty())
        LumoSoundManager::unloadEffect(m_flingLeftSound);
    if (!m_flingRightSound.empty())
        LumoSoundManager::unloadEffect(m_flingRightSound);
    // With the paths gone, a flow that returns to the stage makes no fling sound until the setters
    // are called again.
    m_flingLeftSound.clear();
    m_flingRightSound.clear();
    unscheduleAllSelectors();
    Node::onExit();
}
