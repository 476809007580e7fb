// SceneQueries: what the headless script asks about the running scene.
//
//   runningSceneClass()   the class name of the running scene, past any transition (the scene
//                         a transition moves to), without namespaces; "" with no scene
//   findNode(name)        the first visible node, in drawing order from the top, that carries
//                         the string tag `name` or is a menu item whose selector has that name;
//                         "NAME#K" picks among those the one whose integer tag is K
//   visibleRect(node)     the part of the node's rectangle on screen, in design points
//
// Menu items keep no selector name of their own: whoever resolves a layout file's selectors
// records it with recordSelectorName (the desktop test app's owner does; the engine's reader
// hook can do it for every scene). Render thread only.
#pragma once

#include "engine/base/Types.h"

#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace desktop {

std::string runningSceneClass();
// The scene the script's queries look at: the running one, or the one a transition brings.
engine::Scene* visibleScene();

void recordSelectorName(engine::Node* item, const std::string& selector);
// The selector name recorded for a menu item; "" when none.
std::string selectorNameOf(const engine::Node* item);

engine::Node* findNode(const std::string& name);

// The node's rectangle in world (design) space, cut to the visible area and to every
// clipping ancestor; false when nothing of it is on screen.
bool visibleRect(const engine::Node* node, engine::Rect& out);

} // namespace desktop
