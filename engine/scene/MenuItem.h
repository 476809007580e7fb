// MenuItem: a touchable entry of a Menu that calls a handler when activated.
//
// The menu decides when an item is selected (a finger is on it), unselected and activated (the
// finger was lifted on it); the item only keeps its state, shows it (subclasses swap pictures,
// scale or tint) and calls its handler with itself as the sender. A disabled item is never
// selected or activated by its menu, and activate() on it does nothing. The handler may remove
// the item or its menu: the item keeps itself alive until the call returns. Render thread only.
#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

using MenuHandler = std::function<void(Ref* sender)>;

class MenuItem : public NodeRGBA {
public:
    static MenuItem* create();
    static MenuItem* create(MenuHandler handler);
    virtual bool initWithCallback(MenuHandler handler);

    // The handler called by activate(); may be set or replaced at any time (empty: none).
    void setCallback(MenuHandler handler) { m_handler = std::move(handler); }
    const MenuHandler& getCallback() const { return m_handler; }

    // Calls the handler with this item when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The item's rectangle in its parent's (the menu's) space.
    Rect rect() const { return boundingBox(); }

    // The selector name a layout file gave the item ("" for none); the layout reader sets it,
    // so tools (the desktop app's script) can find items by it.
    void setSelectorName(const std::string& name) { m_selectorName = name; }
    const std::string& getSelectorName() const { return m_selectorName; }

protected:
    MenuItem() = default;

private:
    MenuHandler m_handler;
    std::string m_selectorName;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace engine
