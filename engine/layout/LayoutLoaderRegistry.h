// The loader registry: which loader makes the nodes of each class name of a layout file.
//
// The process-wide registry (shared()) starts with the loaders of the engine's classes
// (Node, ColorNode, Sprite, NineSliceSprite, Layer, LayerColor, Label, Menu, MenuItem,
// MenuItemImage, MenuItemSprite, MenuItemLabel, LayoutFileNode; see EngineLayoutLoaders.h).
// The system registers its own classes (clip layer, mask sprite, scroll view, clip node...)
// under their names before any file is read, usually building on an engine loader:
//
//   auto& registry = LayoutLoaderRegistry::shared();
//   registry.registerLoader("LumoClipLayer",
//       makeLayoutLoader(registry.find("LayerColor"), createClipLayer, applyClipLayerProperty));
//
// Loaders are shared: a loader registered on top of another keeps its base alive even when
// the registry drops it. Render thread only (like every reader).
#pragma once

#include "engine/layout/LayoutLoader.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class LayoutLoaderRegistry {
public:
    // An empty registry (registerEngineLoaders() fills it with the engine's classes).
    LayoutLoaderRegistry() = default;

    // The process-wide registry, made with the engine's loaders on first use.
    static LayoutLoaderRegistry& shared();
    // Destroys the process-wide registry (every loader it holds); the next shared() makes a
    // fresh one with the engine's loaders only.
    static void purgeShared();

    // Adds or replaces the loader of `className`. False (and a log line) for an empty name or
    // a null loader.
    bool registerLoader(const std::string& className,
                        std::shared_ptr<const LayoutNodeLoader> loader);
    bool unregisterLoader(const std::string& className);
    // The loader of `className`, or null.
    std::shared_ptr<const LayoutNodeLoader> find(std::string_view className) const;
    // The same without sharing ownership (the reader's fast path).
    const LayoutNodeLoader* findRaw(std::string_view className) const;
    bool contains(std::string_view className) const { return findRaw(className) != nullptr; }
    std::vector<std::string> classNames() const;
    // Drops every loader, the engine's included.
    void purge();

private:
    std::unordered_map<std::string, std::shared_ptr<const LayoutNodeLoader>> m_loaders;
};

} // namespace engine
