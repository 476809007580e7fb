// SceneQueries: what the headless script asks about the running scene.
//
//   runningSceneClass()   the class name of the running scene, past any transition (the scene
//                         a transition moves to), without namespaces; "" with no scene
//   findNode(name)        the first visible node, in drawing order from the top, that carries
//                         the string tag `name` or is a menu item whose selector has that name;
//                         "NAME#K" picks among those the one whose integer tag is K;
//                         "NAME#=REF" the one whose integer tag is that of the node REF
//                         (found the same way), "NAME#!REF" the first whose tag differs
//                         from it; nothing when REF is not on screen
//   visibleRect(node)     the part of the node's rectangle on screen, in design points
//
// A menu item's selector name is the one its layout file gave it (the layout reader keeps it
// on the item); items made in code get one with recordSelectorName. Render thread only.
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

// Gives a menu item made in code a selector name (nothing for other nodes).
void recordSelectorName(engine::Node* item, const std::string& selector);
// The selector name of a menu item; "" when none or not a menu item.
std::string selectorNameOf(const engine::Node* item);

engine::Node* findNode(const std::string& name);

// The node's rectangle in world (design) space, cut to the visible area and to every
// clipping ancestor; false when nothing of it is on screen.
bool visibleRect(const engine::Node* node, engine::Rect& out);

} // namespace desktop
