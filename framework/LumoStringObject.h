// LumoStringObject: a text held as a reference-counted engine object, so that it can be stored
// where the engine keeps objects (a node's named user objects, an action's stored object).
//
// The framework reads one as the named user object "#Selector2LumoCmd" of a menu item: the
// command text the item runs when it is activated (LumoScene::onMenuItemSector2LumoCommandAction).
// Render thread only, like every engine object.
#pragma once

#include "engine/base/Ref.h"

#include <string>

class LumoStringObject : public engine::Ref {
public:
    // A new object holding `text`, autoreleased.
    static LumoStringObject* create(const std::string& text);

    const std::string& getString() const { return m_text; }
    void setString(const std::string& text) { m_text = text; }

protected:
    explicit LumoStringObject(std::string text) : m_text(std::move(text)) {}

private:
    std::string m_text;
};
