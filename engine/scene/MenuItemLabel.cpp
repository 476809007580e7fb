/*
 * Shows an item through one child node, using its colour for the enabled state and the item's
 * scale for selection. m_labelColor remembers the label's own colour while the disabled colour
 * covers it, and m_unselectedScale remembers the scale to return to. Both must be saved before the
 * visible value is overwritten, which explains the order of steps in setLabel(), selected() and
 * setEnabled().
 */
#include "engine/scene/MenuItemLabel.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Create.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, MenuHandler handler) {
    MenuItemLabel* item = new MenuItemLabel();
    return finishCreate(item, item->initWithLabel(label, std::move(handler)));
}

MenuItemLabel* MenuItemLabel::create(const std::string& text, const std::string& fontName,
                                     float fontSize, MenuHandler handler) {
    // A null label is not checked here; initWithLabel() rejects it, so the item is not created.
    return create(Label::create(text, fontName, fontSize), std::move(handler));
}

bool MenuItemLabel::initWithLabel(Node* label, MenuHandler handler) {
    ENGINE_FAIL_IF(!label, false, "menu item label: no label (did its create() fail?)");
    if (!MenuItem::initWithCallback(std::move(handler)))
        return false;
    // The label keeps its own colour; the item's colour would tint it twice.
    setCascadeColorEnabled(false);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == m_label)
        return;
    // Detaching the label from an old parent may drop its last other reference; this one holds it
    // until addChild().
    RefPtr<Node> keepAlive(label);
    if (m_label)
        removeChild(m_label, true);
    m_label = nullptr;
    if (!label)
        return;
    if (label->getParent())
        label->removeFromParentAndCleanup(false);
    label->setAnchorPoint(Vec2::zero());
    label->setPosition(Vec2::zero());
    addChild(label);
    m_label = label;
    // Read before applyLabelColor(), which puts the disabled colour on the label if the item is
    // disabled.
    if (auto* rgba = dynamic_cast<NodeRGBA*>(label))
        m_labelColor = rgba->getColor();
    setContentSize(label->getContentSize());
    applyLabelColor();
}

void MenuItemLabel::setString(const std::string& text) {
    auto* label = dynamic_cast<Label*>(m_label);
    ENGINE_FAIL_IF(!label, , "menu item label: setString on an item whose label is no Label");
    label->setString(text);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    m_disabledColor = color;
    applyLabelColor();
}

void MenuItemLabel::applyLabelColor() {
    auto* rgba = dynamic_cast<NodeRGBA*>(m_label);
    if (rgba)
        rgba->setColor(isEnabled() ? m_labelColor : m_disabledColor);
}

void MenuItemLabel::selected() {
    if (!isEnabled())
        return;
    // Saved only on the first call. A repeated selected() would otherwise store the enlarged scale
    // and grow the item from 1.2 to 1.44.
    if (!isSelected())
        m_unselectedScale = getScale();
    MenuItem::selected();
    setScale(m_unselectedScale * selectedScale);
}

void MenuItemLabel::unselected() {
    if (!isSelected())
        return;
    MenuItem::unselected();
    setScale(m_unselectedScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Also protects the saved colour: a second setEnabled(false) would read the disabled colour
    // from the label and keep it as the label's own.
    if (enabled == isEnabled())
        return;
    if (!enabled) {
        // Restores the scale at once; if the menu calls unselected() later, it finds the item
        // unselected and does nothing.
        unselected();
        if (auto* rgba = dynamic_cast<NodeRGBA*>(m_label))
            m_labelColor = rgba->getColor(); // keep what the label was given meanwhile
    }
    MenuItem::setEnabled(enabled);
    applyLabelColor();
}

} // namespace engine
