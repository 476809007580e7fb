/*
 * Creates autoreleased text objects, which a caller must retain to keep.
 */
#include "framework/LumoStringObject.h"

LumoStringObject* LumoStringObject::create(const std::string& text) {
    auto* object = new LumoStringObject(text);
    object->autorelease();
    return object;
}
