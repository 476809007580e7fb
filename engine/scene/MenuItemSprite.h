// MenuItemSprite: a menu item shown by up to three nodes: normal, selected and disabled.
//
// The nodes become children of the item, placed at its bottom-left corner (anchor (0, 0)),
// and the item takes the normal node's content size. One node is visible at a time: the
// disabled node while disabled (the normal one when there is none), the selected node while
// selected (the normal one when there is none), otherwise the normal node. Colour and opacity
// cascade to the nodes. Render thread only.
#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  MenuHandler handler = MenuHandler());
    static MenuItemSprite* create(Node* normal, Node* selected, MenuHandler handler);
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                      MenuHandler handler);

    // Replacing a node removes the old one; null removes it.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selected; }
    Node* getDisabledImage() const { return m_disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image, int zOrder);

    // Children of this item (the child list retains them).
    Node* m_normal = nullptr;
    Node* m_selected = nullptr;
    Node* m_disabled = nullptr;
};

} // namespace engine
