// The loaders of the engine's node classes, registered under their layout class names.
//
// What each reads (every loader also reads the properties of its base, FORMAT.md section 2):
//   Node            position and contentSize (points or percent of the parent size),
//                   anchorPoint, ignoreAnchorPointForPosition, scale, rotation, skew, visible,
//                   tag, zOrder, extTags (split at ",", pieces trimmed, empty pieces dropped,
//                   each added as a string tag)
//   ColorNode       opacity, color, cascadeOpacityEnabled, cascadeColorEnabled  (NodeRGBA)
//   Sprite          displayFrame, flipX, flipY, blendFunc (kept when a frame comes later)
//   NineSliceSprite displayFrame (at creation; required), insets, preferredSize, blendFunc
//   Layer           touchEnabled, keypadEnabled  (Layer)
//   LayerColor      color, opacity, blendFunc
//   Label           text, fontName, fontSize, dimensions, horizontalAlignment,
//                   verticalAlignment (all at creation, so the text is drawn once), blendFunc
//   Menu            enabled; a menu from a file starts at position (0, 0), not centred
//   MenuItem        selector (handed to the owner after the member hook), enabled
//   MenuItemImage, MenuItemSprite  normalFrame (required), selectedFrame, disabledFrame
//   MenuItemLabel   text, fontName, fontSize (at creation), disabledColor
//   LayoutFileNode  file (reads the embedded file), startFromVisible, timelineName,
//                   stretchFactor
// Render thread only.
#pragma once

#include "engine/layout/LayoutLoaderRegistry.h"

namespace engine {

// Registers (or replaces) the engine's loaders in `registry`.
void registerEngineLoaders(LayoutLoaderRegistry& registry);

// Splits an "extTags" text at "," and returns the trimmed, non-empty pieces in order.
std::vector<std::string> splitLayoutTags(std::string_view text);

} // namespace engine
