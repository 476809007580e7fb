// The layout-file loaders of the clip classes, each built on the engine loader of its base:
//
//   "LumoClipLayer"   a LumoClipLayer; reads "useBackgroundColor" (bool); the rest as a
//                     "LayerColor" (content size, colour, opacity, blend function...)
//   "LumoMaskSprite"  a LumoMaskSprite; reads "useMask" (bool); the rest as a "Sprite"
//                     (its picture, flips, blend function...). A file's "useMask" does not
//                     leave the stencil method, the class-wide default
//   "LumoClipNode"    a LumoClipNode; everything as a "ColorNode"
//
// A property of the wrong type is logged and skipped. Call once at start-up, before any file
// that names these classes is read. Render thread only.
#pragma once

#include "engine/layout/LayoutLoaderRegistry.h"

// Registers (or replaces) the three loaders; false (logged) when the registry lacks one of the
// engine loaders they build on.
bool registerClipLayoutLoaders(
    engine::LayoutLoaderRegistry& registry = engine::LayoutLoaderRegistry::shared());
