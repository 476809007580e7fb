/*
 * Tracks one finger from touch down to lift and keeps the item under it selected. onTouchBegan
 * claims the touch and stores its id; the later callbacks ignore other ids. Every way out of
 * tracking, whether lift, cancel or leaving the scene, goes through stopTracking(), so the
 * selected item is always told it is unselected. The hit test itself lives in itemAtPoint(), which
 * works in the menu's own space.
 */
#include "engine/scene/Menu.h"

#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/base/Create.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    return finishCreate(menu, menu->initWithArray(items));
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    // Named explicitly because Menu::init() calls this method; a virtual init() call would recurse
    // without end.
    if (!Layer::init())
        return false;
    setTouchPriority(handlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    const Size win = Director::getInstance()->getWinSize();
    setPosition(win.width * 0.5f, win.height * 0.5f);
    for (MenuItem* item : items)
        addChild(item);
    return true;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Two items 40 high with
    // padding 5 give -5 + 45 + 45 = 85, so y starts at 42.5 and the centres land at 22.5 and
    // -22.5. Positions are item centres, which relies on the centre anchor MenuItem sets. Hidden
    // children take up room too.
    float height = -padding;
    for (const RefPtr<Node>& child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height * 0.5f;
    for (const RefPtr<Node>& child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h * 0.5f);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (const RefPtr<Node>& child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    // Same scheme from left to right: widths 30 and 50 with padding 10 total 90, so x starts at
    // -45 and the centres are -30 and 20.
    float x = -width * 0.5f;
    for (const RefPtr<Node>& child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w * 0.5f, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemAtPoint(const Vec2& pointInMenu) {
    if (checkClipped(pointInMenu))
        return nullptr;
    // The backward walk finds the topmost item only if the children are in drawing order, so they
    // are sorted first.
    sortAllChildren();
    const auto& children = getChildren();
    for (size_t i = children.size(); i-- > 0;) { // the item drawn last is on top
        auto* item = dynamic_cast<MenuItem*>(children.at(i));
        if (item && item->isVisible() && item->isEnabled() &&
            item->rect().containsPoint(pointInMenu))
            return item;
    }
    return nullptr;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    return itemAtPoint(convertToNodeSpace(touch->getLocation()));
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is tracked. m_enabled is read only here, so disabling
    // the menu does not break off a touch already claimed.
    if (m_tracking || !m_enabled || !isVisible() || !isRunning())
        return false;
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible())
            return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    m_selectedItem = item;
    m_tracking = true;
    m_trackedTouchId = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracking || touch->getId() != m_trackedTouchId)
        return;
    MenuItem* current = itemForTouch(touch);
    if (current == m_selectedItem.get())
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    // This may become null while tracking goes on, so a finger that slides off can come back and
    // select an item again.
    m_selectedItem = current;
    if (current)
        current->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracking || touch->getId() != m_trackedTouchId)
        return;
    // Both items are held by reference and tracking ends before activate(), because the handler
    // may remove the item or the menu. If it takes the menu off the scene, onExit() then finds
    // nothing left to stop.
    const RefPtr<MenuItem> under(itemForTouch(touch));
    const RefPtr<MenuItem> selected = m_selectedItem;
    stopTracking();
    if (selected && selected == under)
        selected->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!m_tracking || touch->getId() != m_trackedTouchId)
        return;
    stopTracking();
}

void Menu::stopTracking() {
    // The local reference keeps the item alive once the member is cleared, and the menu's state is
    // already reset when unselected() runs.
    const RefPtr<MenuItem> selected = m_selectedItem;
    m_selectedItem = nullptr;
    m_tracking = false;
    m_trackedTouchId = -1;
    if (selected)
        selected->unselected();
}

void Menu::onExit() {
    // Were m_tracking left set, onTouchBegan would refuse every touch after the menu enters again.
    if (m_tracking)
        stopTracking();
    Layer::onExit();
}

} // namespace engine
