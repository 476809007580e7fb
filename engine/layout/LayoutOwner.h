// LayoutOwner: the object a layout file is read for (usually a scene), and its three hooks.
//
// While the reader builds a file it calls, for each node in file order (depth first,
// pre-order):
//   1. assignMemberVariable(target, memberName, node) when the node has a member name, right
//      after the node was created with all its properties (string tags from "extTags"
//      included) and added to its parent;
//   2. resolveMenuSelector(target, item, selectorName) when the node is a menu item with a
//      "selector" property; a non-empty handler becomes the item's callback;
//   3. then the node's children, in file order, each the same way.
// After the whole tree: resolveCallFuncSelector(target, text) once for every callback
// keyframe of every timeline (timelines in file order, callbacks in time order); the action
// returned is kept by the file's timeline manager and run each time the timeline reaches the
// keyframe.
//
// `target` is always the root node of the file being read (for an embedded file, the root
// of that embedded file). Every hook has a default that does nothing, so owners implement
// only what they need. The owner is not retained; it must outlive the read() call only.
// Render thread only.
#pragma once

#include "engine/scene/MenuItem.h"

#include <string>

namespace engine {

class Action;
class Node;

class LayoutOwner {
public:
    virtual ~LayoutOwner() = default;

    // A node with a member name. True when the owner used it (informational only).
    virtual bool assignMemberVariable(Node* target, const std::string& memberName, Node* node) {
        (void)target, (void)memberName, (void)node;
        return false;
    }
    // The handler for a menu item's selector name; an empty handler leaves the item as it is.
    virtual MenuHandler resolveMenuSelector(Node* target, Node* item, const std::string& name) {
        (void)target, (void)item, (void)name;
        return MenuHandler();
    }
    // The action a callback keyframe with this text runs (autoreleased; the timeline manager
    // retains it), or nullptr for none.
    virtual Action* resolveCallFuncSelector(Node* target, const std::string& text) {
        (void)target, (void)text;
        return nullptr;
    }
};

} // namespace engine
