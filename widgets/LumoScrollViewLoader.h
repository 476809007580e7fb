// The layout-file loader of "LumoScrollView", built on the engine's "Layer" loader.
//
// The loader makes the view with LumoScrollView::create() (200 × 200, its own container,
// vertical). "contentSize" sets the view size; "container" (an embedded layout file) becomes
// the container through setContainer; "scale" is the view's own scale (as for any node);
// "direction", "clipsToBounds" and "bounces" are read and ignored: the direction stays
// vertical unless code sets it, clipping stays on, and the four margins decide bouncing.
// Every other property is the layer's. Children of the node in the file go into the
// container. Render thread only, before the files that use the class are read.
#pragma once

#include "engine/layout/LayoutLoaderRegistry.h"

// Registers (or replaces) the "LumoScrollView" loader; false when the registry has no
// "Layer" loader to build on (logged).
bool registerLumoScrollViewLoader(
    engine::LayoutLoaderRegistry& registry = engine::LayoutLoaderRegistry::shared());
