// MenuItemLabel: a menu item shown by a label (or any colour node).
//
// The label becomes the item's child at its bottom-left corner and the item takes its size.
// While disabled the label shows the disabled colour (grey by default) and gets its own colour
// back when enabled again. While selected the item is drawn 1.2 times larger around its
// centre, at once (no animation), and returns to its scale when unselected. Render thread only.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"

#include <string>

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static constexpr float selectedScale = 1.2f;

    static MenuItemLabel* create(Node* label, MenuHandler handler = MenuHandler());
    // A label made from text, font and size.
    static MenuItemLabel* create(const std::string& text, const std::string& fontName,
                                 float fontSize, MenuHandler handler = MenuHandler());
    bool initWithLabel(Node* label, MenuHandler handler);

    void setLabel(Node* label);
    Node* getLabel() const { return m_label; }
    // Changes the text when the label is a Label; the item takes the new size.
    void setString(const std::string& text);

    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

private:
    void applyLabelColor();

    Node* m_label = nullptr; // a child of this item
    Color3B m_disabledColor{126, 126, 126};
    Color3B m_labelColor; // the label's own colour, shown while enabled
    float m_unselectedScale = 1;
};

} // namespace engine
