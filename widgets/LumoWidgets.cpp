#include "widgets/LumoWidgets.h"

#include "engine/layout/LayoutLoaderRegistry.h"
#include "framework/LumoSystemClasses.h"
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoClipLayoutLoaders.h"
#include "widgets/LumoScrollViewLoader.h"

namespace {

void registerLayoutLoaders(engine::LayoutLoaderRegistry& registry) {
    // The scroll view's loader is registered last: with it there, all of them are.
    if (registry.contains("LumoScrollView"))
        return;
    registerClipLayoutLoaders(registry);
    registerLumoScrollViewLoader(registry);
}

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

} // namespace

void LumoWidgets::installSystemClasses() {
    LumoSystemClasses classes;
    classes.registerLayoutLoaders = registerLayoutLoaders;
    classes.wrapLayoutRoot = wrapLayoutRoot;
    LumoSystemClasses::install(classes);
}
