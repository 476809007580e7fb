// The system's classes that live above the framework yet belong to every layout file and
// every scene: the loaders of "LumoClipLayer", "LumoMaskSprite", "LumoClipNode" and
// "LumoScrollView", and the clip layer in which LumoScene::addLayoutFile wraps each file it
// adds. The widgets library installs them at start (LumoWidgets::installSystemClasses); the
// framework only calls them, so it does not link the widgets. Until they are installed no
// extra loaders are registered and added files go in unwrapped. Render thread only.
#pragma once

#include "engine/base/Types.h"

namespace engine {
class LayoutLoaderRegistry;
class Node;
} // namespace engine

struct LumoSystemClasses {
    // Registers the loaders in `registry` unless it already has them (it may have been
    // purged since the last call).
    void (*registerLayoutLoaders)(engine::LayoutLoaderRegistry& registry) = nullptr;
    // A new, autoreleased node of `size` at (0, 0) holding `content` as its only child, or
    // nullptr when it cannot be made.
    engine::Node* (*wrapLayoutRoot)(engine::Node* content, const engine::Size& size) = nullptr;

    // Replaces the installed classes.
    static void install(const LumoSystemClasses& classes);
    static const LumoSystemClasses& installed();
};
