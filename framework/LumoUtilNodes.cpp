// LumoUtil: node searches and the touch and key receivers of a subtree.
#include "framework/LumoUtil.h"

#include "engine/input/InputEnable.h"

using engine::Node;
using engine::RefVector;

namespace {

// Returning true from the visitor ends the walk, so the result is the first match in pre-order: a
// parent comes before its children, and a grandchild under the first child comes before the second
// child. A null node or no match gives nullptr.
template <typename Predicate>
Node* findFirst(Node* node, bool includeSelf, Predicate&& matches) {
    Node* found = nullptr;
    lumo_detail::walkPreOrder(node, LumoUtil::kUnlimitedDepth, includeSelf, [&](Node* candidate) {
        if (!matches(candidate))
            return false;
        found = candidate;
        return true;
    });
    return found;
}

// The visitor returns false even on a match, so the walk goes on into the matching node's children
// and nested matches are collected too. Matches are appended in pre-order; what the list already
// holds stays.
template <typename Predicate>
void findAll(Node* node, int depth, bool includeSelf, RefVector<Node>& list, Predicate&& matches) {
    lumo_detail::walkPreOrder(node, depth, includeSelf, [&](Node* candidate) {
        if (matches(candidate))
            list.pushBack(candidate);
        return false;
    });
}

} // namespace

Node* LumoUtil::findFirstChildByTag(Node* node, const std::string& tag, bool includeSelf) {
    return findFirst(node, includeSelf,
                     [&tag](const Node* candidate) { return candidate->hasTagStr(tag); });
}

Node* LumoUtil::findFirstChildByTag(Node* node, int tag, bool includeSelf) {
    return findFirst(node, includeSelf,
                     [tag](const Node* candidate) { return candidate->getTag() == tag; });
}

void LumoUtil::findAllChildsByTag(Node* node, const std::string& tag, RefVector<Node>& list) {
    findAllChildsByTag(node, tag, list, kUnlimitedDepth, true);
}

// A depth of 1 without the node itself searches the direct children only; a depth of 0 without it
// finds nothing.
void LumoUtil::findAllChildsByTag(Node* node, const std::string& tag, RefVector<Node>& list,
                                  int depth, bool includeSelf) {
    findAll(node, depth, includeSelf, list,
            [&tag](const Node* candidate) { return candidate->hasTagStr(tag); });
}

void LumoUtil::findAllChildsByTag(Node* node, int tag, RefVector<Node>& list) {
    findAllChildsByTag(node, tag, list, kUnlimitedDepth, true);
}

void LumoUtil::findAllChildsByTag(Node* node, int tag, RefVector<Node>& list, int depth,
                                  bool includeSelf) {
    findAll(node, depth, includeSelf, list,
            [tag](const Node* candidate) { return candidate->getTag() == tag; });
}

// The point must already be in the node's own space, with the origin at the corner of its content:
// the node's position, scale and parent are not applied here.
bool LumoUtil::isPositionInsideNode(const Node* node, const engine::Vec2& point) {
    if (!node)
        return false;
    return engine::Rect(engine::Vec2::zero(), node->getContentSize()).containsPoint(point);
}

// The centre is in the node's own space, whatever its anchor or position: a content size of 200 x
// 100 gives (100, 50).
engine::Vec2 LumoUtil::getCenterOfContentSize(const Node* node) {
    if (!node)
        return engine::Vec2::zero();
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
}

// Only nodes that implement the touch protocol and are enabled right now are listed. A caller can
// therefore switch this list off with setAllTouchEnable and later switch the same list on again
// without enabling nodes that were off before.
void LumoUtil::findAllTouchEnable(Node* node, bool includeSelf, RefVector<Node>& list) {
    findAll(node, kUnlimitedDepth, includeSelf, list, [](Node* candidate) {
        const auto* receiver = dynamic_cast<engine::TouchEnableProtocol*>(candidate);
        return receiver && receiver->isTouchEnabled();
    });
}

// Starts from an empty list, unlike the overload above, which adds to the caller's.
RefVector<Node> LumoUtil::findAllTouchEnable(Node* node, bool includeSelf) {
    RefVector<Node> list;
    findAllTouchEnable(node, includeSelf, list);
    return list;
}

// Works as the touch search does, but on the keypad protocol, so a node can appear in one list and
// not in the other.
void LumoUtil::findAllKeyPadEnable(Node* node, bool includeSelf, RefVector<Node>& list) {
    findAll(node, kUnlimitedDepth, includeSelf, list, [](Node* candidate) {
        const auto* receiver = dynamic_cast<engine::KeypadEnableProtocol*>(candidate);
        return receiver && receiver->isKeypadEnabled();
    });
}

RefVector<Node> LumoUtil::findAllKeyPadEnable(Node* node, bool includeSelf) {
    RefVector<Node> list;
    findAllKeyPadEnable(node, includeSelf, list);
    return list;
}

void LumoUtil::setAllTouchEnable(const RefVector<Node>& list, bool on) {
    // A snapshot: a receiver that changes the tree or the list while switching is harmless.
    for (const auto& node : list.snapshot())
        if (auto* receiver = dynamic_cast<engine::TouchEnableProtocol*>(node.get()))
            receiver->setTouchEnabled(on);
}

void LumoUtil::setAllKeyPadEnable(const RefVector<Node>& list, bool on) {
    // Entries without the keypad protocol are skipped, so the list may hold any nodes.
    for (const auto& node : list.snapshot())
        if (auto* receiver = dynamic_cast<engine::KeypadEnableProtocol*>(node.get()))
            receiver->setKeypadEnabled(on);
}
