/*
 * Implements the scene tree: transforms, child lists, drawing order, the running state, and the
 * cascade of colour and opacity. Setters only store values and mark the transform dirty; the
 * matrix is rebuilt when next asked for, and the child list is likewise sorted only when visited.
 * A visit applies the node's matrix, then draws the node in between its children with negative and
 * non-negative z-orders. Whether a node is running decides if new timers and actions start paused,
 * and whether an added or removed child gets its enter or exit calls at once. Colour and opacity
 * flow from parent to child through the updateDisplayed methods, which store the combined result
 * in each node.
 */
#include "engine/scene/Node.h"

#include "engine/base/Create.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {

// Counted in the constructor and destructor of the base class, so instances of subclasses are
// included.
long g_liveNodes = 0;
// Shared by all parents. Only the order of the values matters: each insertion or reorder gets a
// higher number than those before it.
unsigned long g_nextOrderOfArrival = 1;

constexpr float degreesToRadians(float degrees) {
    return degrees * 3.14159265358979f / 180.0f;
}

} // namespace

Node::Node() {
    ++g_liveNodes;
}

// The scheduler is fetched through the director, so the director must still be able to supply it
// when the last nodes die.
Node::~Node() {
    // The scheduler does not own its targets: a node that dies without cleanup() must not
    // leave timers behind that would call into freed memory.
    getScheduler()->unscheduleAllForTarget(this);
    // Children may outlive us (somebody else retains them): they no longer have a parent.
    for (const RefPtr<Node>& child : m_children)
        child->setParent(nullptr);
    --g_liveNodes;
}

long Node::liveNodeCount() {
    return g_liveNodes;
}

Node* Node::create() {
    auto* node = new Node();
    return finishCreate(node, node->init());
}

bool Node::init() {
    return true;
}

// --- transform -----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    m_position = position;
    setTransformDirty();
}

// The anchor in points is derived from the fraction and the content size, so setContentSize
// recomputes it too. Anchor (0.5, 0.5) in a 200 × 100 node gives (100, 50).
void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    m_anchorPointInPoints = {m_contentSize.width * anchor.x, m_contentSize.height * anchor.y};
    setTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_anchorPointInPoints = {size.width * m_anchorPoint.x, size.height * m_anchorPoint.y};
    setTransformDirty();
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    setTransformDirty();
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    setTransformDirty();
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    setTransformDirty();
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
    setTransformDirty();
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
    setTransformDirty();
}

// Returns the cached matrix until a setter marks it dirty, so a new property that affects the
// transform must call setTransformDirty(). Example: size 40 × 20, anchor (0.5, 0.5), scale 2 and
// position (100, 50) take the corner (0, 0) to (-20, -10), then (-40, -20), then (60, 30).
AffineTransform Node::nodeToParentTransform() const {
    if (!m_transformDirty)
        return m_transform;
    // Local point -> relative to the anchor -> scaled -> skewed -> rotated clockwise ->
    // moved to the position. With the anchor ignored for positioning, the position places
    // the node's corner instead of its anchor.
    const Vec2 anchor = m_anchorPointInPoints;
    AffineTransform t = AffineTransform::translation(-anchor.x, -anchor.y);
    t = t.then({m_scaleX, 0, 0, m_scaleY, 0, 0});
    if (m_skewX != 0 || m_skewY != 0)
        t = t.then(
            {1, std::tan(degreesToRadians(m_skewY)), std::tan(degreesToRadians(m_skewX)), 1, 0, 0});
    if (m_rotation != 0) {
        const float radians = degreesToRadians(m_rotation);
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        // At 90 degrees c is 0 and s is 1, so (1, 0) goes to (0, -1): clockwise with y up.
        t = t.then({c, -s, s, c, 0, 0});
    }
    Vec2 origin = m_position;
    // Undoes the first shift, while scale and rotation still turn about the anchor. In the example
    // above the corner lands on (80, 40), and at scale 1 it would land exactly on the position.
    if (m_ignoreAnchorPointForPosition)
        origin += anchor;
    t = t.then(AffineTransform::translation(origin.x, origin.y));
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

// Appends each ancestor's matrix from the nearest outwards; the order matters because a parent's
// transform applies to the result of its child's. A node at (10, 0) in an unscaled, unrotated root
// at (100, 50), both with anchor (0, 0), has its origin at (110, 50).
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = getParent(); p; p = p->getParent())
        t = t.then(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// Subtracts the anchor last, in node space, so a world point lying on the anchor gives (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// Covers the node's own content rectangle only; children that reach beyond it do not enlarge the
// box.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(Vec2::zero(), m_contentSize));
}

// --- visibility ----------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    const bool old = m_visible;
    m_visible = visible;
    if (m_listener) {
        // The callback may replace or clear the listener, which could drop its last reference
        // while it is still executing.
        RefPtr<NodePropertyChangeListener> keepAlive = m_listener;
        keepAlive->onVisibleChanged(this, visible, old);
    }
}

void Node::setNodePropertyChangeListener(NodePropertyChangeListener* listener) {
    m_listener = listener;
}

// --- children ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z-order and tag the child already has. A null child is passed on so that the
    // three-argument overload can report it.
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : invalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : invalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    ENGINE_FAIL_IF(!child, , "addChild: the child is null (did its create() fail?)");
    // A node holds a single parent pointer, so being in two lists would leave one parent unknown
    // to it.
    ENGINE_FAIL_IF(child->m_parent, , "addChild: the child already has a parent; remove it first");
    ENGINE_FAIL_IF(child == this, , "addChild: a node cannot be its own child");
    insertChild(child, zOrder);
    child->m_tag = tag;
    child->setParent(this);
    // The child enters only after it is in the list and has its parent, so its hooks can use both.
    // A parent that is not running skips this; the child then enters along with it.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    // Sorting waits for the next visit, so adding many children in a row costs one sort.
    m_reorderChildDirty = true;
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    m_children.pushBack(child);
}

// Looks at direct children only and returns the first match in list order when several share the
// tag.
Node* Node::getChildByTag(int tag) const {
    for (const RefPtr<Node>& child : m_children)
        if (child->m_tag == tag)
            return child.get();
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's list may hold the last reference, so the node can be destroyed by this call and
    // must not be touched afterwards.
    if (Node* parent = m_parent)
        parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    const long index = m_children.indexOf(child);
    if (index >= 0)
        detachChild(child, static_cast<size_t>(index), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

// The exit hooks and cleanup run while the parent pointer is still set, so they can reach the
// parent. Without cleanup the timers and actions stay registered, paused by onExit, and onEnter
// resumes them if the node is added again.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    RefPtr<Node> keepAlive = child; // the list's reference goes below
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    // The exit hooks may have changed the list; find the child again.
    if (index >= m_children.size() || m_children.at(index) != child) {
        const long found = m_children.indexOf(child);
        // A hook has already taken the child out, so nothing is left to erase.
        if (found < 0)
            return;
        index = static_cast<size_t>(found);
    }
    m_children.erase(index);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The snapshot holds a reference to each child, so none dies in the middle of the loop even if
    // a hook removes it.
    auto children = m_children.snapshot();
    for (const RefPtr<Node>& child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    m_children.clear();
}

void Node::setZOrder(int zOrder) {
    // Goes through the parent because its list has to be marked for sorting; without one, storing
    // the value is enough.
    if (m_parent)
        m_parent->reorderChild(this, zOrder);
    else
        m_zOrder = zOrder;
}

void Node::reorderChild(Node* child, int zOrder) {
    ENGINE_FAIL_IF(!child || child->m_parent != this, , "reorderChild: not a child of this node");
    m_reorderChildDirty = true;
    // A fresh arrival number puts the child behind siblings of equal z-order, even if its own
    // z-order is unchanged. With A and B both at 0, reordering A to 0 gives B, A, so A is drawn on
    // top.
    child->m_orderOfArrival = g_nextOrderOfArrival++;
    child->m_zOrder = zOrder;
}

void Node::sortAllChildren() {
    if (!m_reorderChildDirty)
        return;
    auto& items = m_children.raw();
    // Z-order decides first, then arrival. Children with (z, arrival) of (1, 5), (0, 7) and (1, 3)
    // end up as (0, 7), (1, 3), (1, 5).
    std::stable_sort(items.begin(), items.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->m_zOrder != b->m_zOrder)
            return a->m_zOrder < b->m_zOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_reorderChildDirty = false;
}

// --- user objects and tags -----------------------------------------------------------------

Ref* Node::getUserObject(const std::string& name) const {
    // Uses find because operator[] would insert an empty entry for an unknown name.
    auto it = m_namedUserObjects.find(name);
    return it == m_namedUserObjects.end() ? nullptr : it->second.get();
}

void Node::setUserObject(const std::string& name, Ref* object) {
    if (object)
        m_namedUserObjects[name] = object;
    else
        m_namedUserObjects.erase(name);
}

void Node::addTagStr(const std::string& tag) {
    m_tagStrs.insert(tag);
}

void Node::addTagStr(const std::vector<std::string>& tags) {
    m_tagStrs.insert(tags.begin(), tags.end());
}

bool Node::hasTagStr(std::string_view tag) const {
    return !m_tagStrs.empty() && m_tagStrs.find(tag) != m_tagStrs.end();
}

void Node::removeTagStr(const std::string& tag) {
    m_tagStrs.erase(tag);
}

void Node::clearTagStrs() {
    m_tagStrs.clear();
}

// --- clipping query ------------------------------------------------------------------------

bool Node::checkClipped(const Vec2& point) const {
    if (hasClippingArea() && !Rect(Vec2::zero(), m_contentSize).containsPoint(point))
        return true;
    const Node* parent = getParent();
    if (!parent)
        return false;
    // Moves the point into the parent's space and asks the parent through the virtual call, so
    // overrides further up take part. For an unscaled, unrotated node with its corner at (10, 0),
    // the point (5, 5) becomes (15, 5). The walk ends at the first node that clips it or at the
    // root.
    return parent->checkClipped(nodeToParentTransform().apply(point));
}

// --- drawing -------------------------------------------------------------------------------

void Node::transform() {
    Renderer::getInstance().multMatrix(nodeToParentTransform());
}

void Node::visit() {
    // Returns before the matrix is pushed, so push and pop stay paired, and the whole subtree is
    // skipped.
    if (!m_visible)
        return;
    Renderer& renderer = Renderer::getInstance();
    renderer.pushMatrix();
    transform();
    visitChildrenAndDraw();
    renderer.popMatrix();
}

void Node::visitChildrenAndDraw() {
    // Has to precede the snapshot: the split below relies on ascending z-order. With children at
    // -1, 0 and 2, the one at -1 is drawn under this node and the other two over it.
    sortAllChildren();
    // A snapshot keeps every child alive and the walk stable if a child's visit changes
    // the list.
    const auto children = m_children.snapshot();
    size_t i = 0;
    for (; i < children.size() && children[i]->m_zOrder < 0; ++i)
        children[i]->visit();
    draw();
    for (; i < children.size(); ++i)
        children[i]->visit();
}

void Node::visitChildren(const std::vector<RefPtr<Node>>& children) {
    for (const RefPtr<Node>& child : children)
        child->visit();
}

// --- lifecycle -----------------------------------------------------------------------------

void Node::onEnter() {
    for (const RefPtr<Node>& child : m_children.snapshot())
        child->onEnter();
    // Releases the timers and actions that were added while the node was not running, which were
    // registered as paused.
    resumeSchedulerAndActions();
    m_running = true;
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& child : m_children.snapshot())
        child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : m_children.snapshot())
        child->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so anything their hooks schedule on this node starts
    // paused.
    m_running = false;
    for (const RefPtr<Node>& child : m_children.snapshot())
        child->onExit();
}

void Node::cleanup() {
    // The children stay attached, but what is stopped here is removed and not paused: a node that
    // is used again has to schedule its timers and run its actions anew.
    stopAllActions();
    unscheduleAllSelectors();
    for (const RefPtr<Node>& child : m_children.snapshot())
        child->cleanup();
}

// --- timers and actions --------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures a bare pointer to this node and does not keep it alive, which is why
    // the destructor unschedules everything for it.
    getScheduler()->scheduleUpdate(this, priority, !m_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(SchedulerCallback callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    // The key names the timer together with this node as target, and unschedule and isScheduled
    // look it up by the same pair.
    getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !m_running, key);
}

void Node::scheduleOnce(SchedulerCallback callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    // The scheduler takes a non-const target, although this is only a query; the same cast serves
    // the action queries below.
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

Action* Node::runAction(Action* action) {
    ENGINE_FAIL_IF(!action, nullptr, "runAction: the action is null (did its create() fail?)");
    // On a node that is not running the action is added paused and starts with onEnter, so actions
    // can be set up before the node joins a scene.
    getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Only the action is passed, not this node, unlike the removal by tag below.
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

size_t Node::numberOfRunningActions() const {
    return getActionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- NodeRGBA ------------------------------------------------------------------------------

NodeRGBA* NodeRGBA::create() {
    auto* node = new NodeRGBA();
    return finishCreate(node, node->init());
}

void NodeRGBA::setColor(const Color3B& color) {
    m_color = color;
    const NodeRGBA* parent = dynamic_cast<const NodeRGBA*>(getParent());
    // A parent that is no NodeRGBA or does not cascade counts as white, which leaves the node's
    // own colour unchanged.
    updateDisplayedColor(parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor()
                                                                   : Color3B::white());
}

void NodeRGBA::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    const NodeRGBA* parent = dynamic_cast<const NodeRGBA*>(getParent());
    updateDisplayedOpacity(
        parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : uint8_t{255});
}

void NodeRGBA::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so 255 * 255 does not overflow, and the division rounds
    // down: 128 under a parent at 128 gives 16384 / 255 = 64. A parent at 255 changes nothing.
    m_displayedOpacity = static_cast<uint8_t>(m_opacity * parentOpacity / 255);
    if (!m_cascadeOpacity)
        return;
    // A child that is not a NodeRGBA is passed over together with its subtree, so the cascade does
    // not reach nodes below a plain Node.
    for (const RefPtr<Node>& child : getChildren())
        if (auto* rgba = dynamic_cast<NodeRGBA*>(child.get()))
            rgba->updateDisplayedOpacity(m_displayedOpacity);
}

void NodeRGBA::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled on its own: 200 under a parent's 100 gives 20000 / 255 = 78.
    m_displayedColor = {static_cast<uint8_t>(m_color.r * parentColor.r / 255),
                        static_cast<uint8_t>(m_color.g * parentColor.g / 255),
                        static_cast<uint8_t>(m_color.b * parentColor.b / 255)};
    if (!m_cascadeColor)
        return;
    for (const RefPtr<Node>& child : getChildren())
        if (auto* rgba = dynamic_cast<NodeRGBA*>(child.get()))
            rgba->updateDisplayedColor(m_displayedColor);
}

void NodeRGBA::addChild(Node* child, int zOrder, int tag) {
    Node::addChild(child, zOrder, tag);
    auto* rgba = dynamic_cast<NodeRGBA*>(child);
    // The base call may have refused the child, or its enter hook may have detached it again; such
    // a child must not take over this node's values.
    if (!rgba || rgba->getParent() != this)
        return;
    // Brings a new child up to date at once; otherwise it would keep its old displayed values
    // until the next change here.
    if (m_cascadeOpacity)
        rgba->updateDisplayedOpacity(m_displayedOpacity);
    if (m_cascadeColor)
        rgba->updateDisplayedColor(m_displayedColor);
}

Color4B NodeRGBA::vertexColor() const {
    if (!m_opacityModifyRGB)
        return {m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    // Scales the colour by the opacity and leaves alpha as it is: (255, 128, 0) at opacity 128
    // becomes (128, 64, 0) with alpha 128.
    const unsigned a = m_displayedOpacity;
    return {static_cast<uint8_t>(m_displayedColor.r * a / 255),
            static_cast<uint8_t>(m_displayedColor.g * a / 255),
            static_cast<uint8_t>(m_displayedColor.b * a / 255), m_displayedOpacity};
}

} // namespace engine
