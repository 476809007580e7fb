#include "framework/detail/LayoutWrap.h"

#include "widgets/LumoClipLayer.h"

namespace lumo_detail {

engine::Node* wrapLayoutRoot(engine::Node* content, const engine::Size& size) {
    // Transparent, and its colour is never drawn: the layer only clips.
    LumoClipLayer* wrapper =
        LumoClipLayer::create(engine::Color4B{0, 0, 0, 0}, size.width, size.height);
    if (!wrapper)
        return nullptr;
    wrapper->setPosition(0, 0);
    wrapper->addChild(content);
    return wrapper;
}

} // namespace lumo_detail
