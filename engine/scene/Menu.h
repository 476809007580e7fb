// Menu: a layer that turns touches on its MenuItem children into activations.
//
// A menu claims touches through the TouchDispatcher like every menu of the engine: as a
// targeted delegate with priority Menu::handlerPriority (-128, ahead of scenes and ordinary
// layers) that swallows what it claims. A finger going down is claimed only while the menu is
// running, enabled and visible, its ancestors are all visible, the point is not clipped away
// (the nodes' clipping query) and an enabled, visible item lies under it (the item's rectangle
// in the menu's space; the item drawn on top wins); that item is selected. While the finger
// moves the selection follows it (possibly to no item); when it is lifted on the selected item
// that item is unselected and activated, elsewhere it is only unselected. A cancelled touch
// unselects. One touch at a time is tracked.
//
// Like the engine's menus a new menu covers the window and is placed with its origin at the
// window's centre, so an item at (0, 0) appears in the middle of the screen.
// Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Menu : public Layer {
public:
    static constexpr int handlerPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    // The item under the finger right now, while a touch is tracked.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }
    bool isTrackingTouch() const { return m_tracking; }

    // Lays the items out in a column (a row) centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    // The enabled, visible item under a point of the menu's space; none when there is none.
    MenuItem* itemAtPoint(const Vec2& pointInMenu);

protected:
    Menu() = default;

private:
    MenuItem* itemForTouch(Touch* touch);
    void stopTracking();

    bool m_enabled = true;
    bool m_tracking = false;
    int m_trackedTouchId = -1;
    RefPtr<MenuItem> m_selectedItem;
};

} // namespace engine
