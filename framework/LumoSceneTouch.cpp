// LumoScene: hit-testing and the touch phases (touch-down, click, fling).
#include "framework/LumoScene.h"

#include "engine/platform/Device.h"

#include <cmath>

using engine::Node;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

namespace {

// 12 points of 1/72 inch: one sixth of an inch.
constexpr float kClickThresholdPoints = 12;
constexpr float kPointsPerInch = 72;

} // namespace

// The float constants keep the whole calculation in floating point: at 160 dpi, 12 * 160 / 72
// gives about 26.7 pixels.
float LumoScene::clickThresholdInPixels() {
    return kClickThresholdPoints * engine::Device::getDpi() / kPointsPerInch;
}

Node* LumoScene::findTouchableTopObject(Touch* touch) {
    if (!touch)
        return nullptr;
    return _findTouchableTopObject(this, convertTouchToNodeSpace(touch), nullptr);
}

// Depth-first search from the last child to the first, with `point` in the node's own space.
// `candidate` is the nearest tagged node on the way down, so a hit on an untagged label inside a
// tagged button returns the button. An invisible node hides its whole subtree.
Node* LumoScene::_findTouchableTopObject(Node* node, const Vec2& point, Node* candidate) {
    if (!node || !node->isVisible())
        return nullptr;
    if (node->hasTagStr(kTouchableTag))
        candidate = node;
    const auto& children = node->getChildren();
    // Testing before decrementing keeps the unsigned index from wrapping when the list is empty.
    for (size_t i = children.size(); i-- > 0;) {
        Node* child = children.at(i);
        if (!child)
            break;
        const Vec2 inChild = child->parentToNodeTransform().apply(point);
        if (Node* hit = _findTouchableTopObject(child, inChild, candidate))
            return hit;
    }
    // Nothing on the path from the start node is tagged, so a hit here would have no receiver.
    if (!candidate)
        return nullptr;
    // The node's own bounds are tested after its children, so a child that sticks out of its
    // parent can still be hit.
    const engine::Rect bounds(Vec2::zero(), node->getContentSize());
    if (bounds.containsPoint(point) && !node->checkClipped(point))
        return candidate;
    return nullptr;
}

Node* LumoScene::getTouchOwner(const Touch* touch) const {
    const auto found = m_touchOwners.find(touch);
    return found == m_touchOwners.end() ? nullptr : found->second.node.get();
}

bool LumoScene::onTouchBegan(Touch* touch) {
    // With multi-touch off, an id of 0 or more means a finger is already being followed, and a
    // second one is refused.
    if (!touch || !m_touchEnabled || (!m_multiTouchEnabled && m_trackedTouchId >= 0))
        return false;
    RefPtr<LumoScene> keepAlive(this); // a handler may take the scene off the stage (a popup)
    RefPtr<Node> top = findTouchableTopObject(touch);
    if (!top)
        return false;
    // The entry must exist before the hooks run, since its absence afterwards is the sign that the
    // touch was cancelled.
    m_touchOwners[touch] = TouchOwner{touch, top};
    onTouchEvent(top, touch, kTouchBegan);
    if (auto* command = dynamic_cast<LumoCommand*>(top->getUserObject(kOnTouchDown)))
        onTouchDownEvent(top, RefPtr<LumoCommand>(command), touch);
    // A handler that took the scene off the stage has ended the touch already (cancelled):
    // then it is not followed any further.
    if (m_touchOwners.find(touch) == m_touchOwners.end())
        return false;
    // Set only once the hooks have left the touch alive; a cancelled touch leaves -1, so the next
    // finger is accepted.
    m_trackedTouchId = touch->getId();
    return true;
}

void LumoScene::onTouchMoved(Touch* touch) {
    if (!touch || !m_touchEnabled)
        return;
    if (!m_multiTouchEnabled && touch->getId() != m_trackedTouchId)
        return;
    // Moves go to the node chosen at touch-down, even when the finger has left it.
    if (Node* owner = getTouchOwner(touch)) {
        RefPtr<LumoScene> keepAlive(this);
        onTouchEvent(RefPtr<Node>(owner), touch, kTouchMoved);
    }
}

void LumoScene::onTouchEnded(Touch* touch) {
    if (!touch)
        return;
    if (!m_multiTouchEnabled && touch->getId() != m_trackedTouchId)
        return;
    RefPtr<LumoScene> keepAlive(this);
    RefPtr<Node> owner = getTouchOwner(touch);
    if (!owner) {
        m_trackedTouchId = -1;
        return;
    }
    // Touches were switched off in mid-gesture: the owner gets a cancel instead of an end, and no
    // click. The entry must still be in the map, because onTouchCancelled looks the owner up
    // itself.
    if (!m_touchEnabled) {
        onTouchCancelled(touch);
        return;
    }
    RefPtr<Touch> keepTouch(touch);
    // The touch is over for the scene before the hooks run: a hook that takes the scene off
    // the stage (a popup closing on its own click) must not end it a second time.
    m_touchOwners.erase(touch);
    m_trackedTouchId = -1;
    onTouchEvent(owner, touch, kTouchEnded);

    // Converted after the ended hook, so a node which that hook moved is tested where it is now.
    const Vec2 point = owner->convertTouchToNodeSpace(touch);
    // The search starts at the owner with itself as candidate. A release outside it gives nullptr
    // and one over a tagged descendant gives that descendant; neither is a click.
    if (_findTouchableTopObject(owner, point, owner) == owner.get()) {
        const Vec2 start = touch->getStartLocationInView();
        const Vec2 now = touch->getLocationInView();
        // Straight-line distance from start to release, not the path travelled. With a 26.7 pixel
        // threshold, an offset of (20, 15) is 25 and clicks, while (24, 18) is 30 and does not.
        const float distance = std::hypot(now.x - start.x, now.y - start.y);
        if (distance < clickThresholdInPixels())
            if (auto* command = dynamic_cast<LumoCommand*>(owner->getUserObject(kOnClick)))
                onClickEvent(owner, RefPtr<LumoCommand>(command), touch);
    }
    // Independent of the click test: an owner with both commands can get a click and a fling from
    // one touch.
    if (auto* command = dynamic_cast<LumoCommand*>(owner->getUserObject(kOnFling)))
        onFlingEvent(owner, RefPtr<LumoCommand>(command), touch);
    finishDeferredTouchRemoval();
}

void LumoScene::onTouchCancelled(Touch* touch) {
    if (!touch)
        return;
    if (!m_multiTouchEnabled && touch->getId() != m_trackedTouchId)
        return;
    RefPtr<LumoScene> keepAlive(this);
    RefPtr<Touch> keepTouch(touch);
    RefPtr<Node> owner = getTouchOwner(touch);
    // Removed before the hook, so a cancelOwnedTouches call made from it does not cancel this
    // touch twice.
    m_touchOwners.erase(touch);
    m_trackedTouchId = -1;
    if (owner)
        onTouchEvent(owner, touch, kTouchCancelled);
    finishDeferredTouchRemoval();
}

void LumoScene::cancelOwnedTouches() {
    // The hooks may change the dictionary: take the entries out first.
    std::map<const Touch*, TouchOwner> owners;
    owners.swap(m_touchOwners);
    m_trackedTouchId = -1;
    for (auto& entry : owners)
        onTouchEvent(entry.second.node, entry.second.touch, kTouchCancelled);
}

void LumoScene::onTouchEvent(Node* node, Touch* touch, int phase) {
    (void)node, (void)touch, (void)phase;
}

void LumoScene::onTouchDownEvent(Node* node, LumoCommand* command, Touch* touch) {
    (void)node, (void)command, (void)touch;
}

void LumoScene::onClickEvent(Node* node, LumoCommand* command, Touch* touch) {
    (void)node, (void)command, (void)touch;
}

void LumoScene::onFlingEvent(Node* node, LumoCommand* command, Touch* touch) {
    (void)node, (void)command, (void)touch;
}

void LumoScene::registerTouchableNode(Node* node) {
    if (node)
        node->addTagStr(kTouchableTag);
}
