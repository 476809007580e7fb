/*
 * Stores an item's handler and its enabled and selected flags, and runs the handler on activation.
 * Subclasses that change the picture call these versions to keep the flags right.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Create.h"

namespace engine {

MenuItem* MenuItem::create() {
    return create(MenuHandler());
}

MenuItem* MenuItem::create(MenuHandler handler) {
    MenuItem* item = new MenuItem();
    return finishCreate(item, item->initWithCallback(std::move(handler)));
}

bool MenuItem::initWithCallback(MenuHandler handler) {
    if (!NodeRGBA::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Lets a tint or fade of the item reach the child nodes that show it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    m_handler = std::move(handler);
    return true;
}

void MenuItem::activate() {
    // Calling an empty std::function would throw, so an item without a handler does nothing.
    if (!m_enabled || !m_handler)
        return;
    RefPtr<MenuItem> keepAlive(this);      // the handler may remove this item
    const MenuHandler handler = m_handler; // and may replace the handler while it runs
    handler(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

} // namespace engine
