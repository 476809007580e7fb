/*
 * Holds up to three child nodes, one per state, and keeps at most one of them visible. Pictures
 * enter and leave through replaceImage(), and each change of picture, selection or enabling ends
 * in updateImagesVisibility(), which works out the choice from the current flags. The slots are
 * plain pointers, valid because each node is a child of the item while its slot names it.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Create.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuHandler handler) {
    MenuItemSprite* item = new MenuItemSprite();
    return finishCreate(
        item, item->initWithNormalSprite(normal, selected, disabled, std::move(handler)));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuHandler handler) {
    return create(normal, selected, nullptr, std::move(handler));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          MenuHandler handler) {
    if (!MenuItem::initWithCallback(std::move(handler)))
        return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is passed by reference so that one routine serves all three members. It is set to null
// once the old picture is removed and filled only after the new one is added.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    if (image == slot)
        return;
    // One node cannot fill two slots, since each slot's visibility is set separately. The request
    // is refused before anything changes, so the old picture stays.
    ENGINE_FAIL_IF(image && image->getParent() == this, ,
                   "menu item: that node already shows another state of this item");
    RefPtr<Node> keepAlive(image); // taking it from another parent must not free it
    if (slot)
        removeChild(slot, true);
    slot = nullptr;
    if (image) {
        if (image->getParent())
            image->removeFromParentAndCleanup(false);
        image->setAnchorPoint(Vec2::zero());
        image->setPosition(Vec2::zero());
        addChild(image, zOrder);
        slot = image;
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image, 0);
    // The normal picture alone sets the item's size, and so its touch area; removing it keeps the
    // last size.
    if (m_normal)
        setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selected, image, 0);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image, 0);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Must follow the base call, because the choice reads the flag that call has just set.
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal picture is the fallback. A disabled item never shows its selected picture:
    // without a disabled one it shows the normal one, even if still marked selected.
    Node* shown = m_normal;
    if (!isEnabled() && m_disabled)
        shown = m_disabled;
    else if (isEnabled() && isSelected() && m_selected)
        shown = m_selected;
    // With no normal picture and no match for the state, shown is null and every existing picture
    // is hidden.
    for (Node* image : {m_normal, m_selected, m_disabled})
        if (image)
            image->setVisible(image == shown);
}

} // namespace engine
