// Node: the scene-graph node every visible thing derives from.
//
// A node has a transform (position, anchor point, content size, scale, rotation, skew), a
// z-ordered child list that retains its children, an integer tag, an unnamed user object,
// and the extensions every node of the system carries: string tags, named user objects, a
// visibility listener and the clipping query. Its timers and actions run through the
// director's scheduler and action manager while the node is running (between onEnter and
// onExit).
//
// Lifecycle, as the director drives it: onEnter (the children enter first, then the node
// starts its timers and actions), onEnterTransitionDidFinish, onExitTransitionDidStart,
// onExit (the node stops its timers and actions, then the children exit), and cleanup (stops
// actions and timers of the whole subtree) when a node is removed with clean-up. Adding or removing children while the child list is being walked (during a
// visit or a lifecycle pass) is safe: walks take a snapshot.
//
// Render thread only.
#pragma once

#include "engine/actions/Scheduler.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/renderer/ShaderProgram.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class Node;
class ShaderProgram;
class Touch;

// Told on every setVisible call, after the new value is stored (also when it did not change).
class NodePropertyChangeListener : public Ref {
public:
    virtual void onVisibleChanged(Node* node, bool newVisible, bool oldVisible) = 0;
};

class Node : public Ref {
public:
    static constexpr int invalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Nodes alive in the process (for tests that watch scenes being freed).
    static long liveNodeCount();

    // --- transform ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    // When ignored, the anchor still rotates and scales the node but does not shift it:
    // position places the node's (0, 0) corner. Layers and scenes ignore it.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return m_scaleX; } // meaningful when both scales are equal
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // --- identity ---
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    int getZOrder() const { return m_zOrder; }
    // Changes the z-order; a node with a parent is reordered among its siblings.
    virtual void setZOrder(int zOrder);

    // --- children ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const RefVector<Node>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    virtual Node* getParent() const { return m_parent; }
    void setParent(Node* parent) { m_parent = parent; }
    bool isRunning() const { return m_running; }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Stable sort by z-order; equal z-orders keep the order in which they were added.
    virtual void sortAllChildren();

    // --- user objects ---
    Ref* getUserObject() const { return m_userObject.get(); }
    void setUserObject(Ref* object) { m_userObject = object; }
    // Named user objects: retained; setting nullptr removes the entry.
    Ref* getUserObject(const std::string& name) const;
    void setUserObject(const std::string& name, Ref* object);

    // --- string tags: a set of texts, compared exactly ---
    void addTagStr(const std::string& tag);
    void addTagStr(const std::vector<std::string>& tags);
    bool hasTagStr(std::string_view tag) const;
    void removeTagStr(const std::string& tag);
    void clearTagStrs();
    // Ordered, and searchable by any text without making a string.
    using TagSet = std::set<std::string, std::less<>>;
    const TagSet& getTagStrs() const { return m_tagStrs; }

    // --- visibility listener (retained) ---
    void setNodePropertyChangeListener(NodePropertyChangeListener* listener);
    NodePropertyChangeListener* getNodePropertyChangeListener() const { return m_listener.get(); }

    // --- clipping query ---
    // True for nodes that clip their content to their rectangle.
    virtual bool hasClippingArea() const { return false; }
    // `point` in this node's space: true when some node from here up to the root clips it
    // away. Nodes whose clipping area is not their rectangle override this.
    virtual bool checkClipped(const Vec2& point) const;

    // --- transforms ---
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The node's rectangle in its parent's space.
    Rect boundingBox() const;

    // --- drawing ---
    // Pushes the matrix, applies the transform, draws negative-z children, itself, then the
    // rest; nothing when invisible.
    virtual void visit();
    // Draws this node only (nothing for a plain node).
    virtual void draw() {}
    // Applies this node's transform to the renderer's model-view matrix.
    void transform();
    ShaderProgram* getShaderProgram() const { return m_shaderProgram.get(); }
    void setShaderProgram(ShaderProgram* program) { m_shaderProgram = program; }

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();

    // --- timers (through the director's scheduler) ---
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Called every frame once scheduleUpdate was called.
    virtual void update(float dt) { (void)dt; }
    void schedule(SchedulerCallback callback, const std::string& key, float interval = 0,
                  unsigned repeat = repeatForever, float delay = 0);
    void scheduleOnce(SchedulerCallback callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions (through the director's action manager) ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // The scheduler and action manager this node uses (the director's by default).
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    Node();
    void setTransformDirty() { m_transformDirty = m_inverseDirty = true; }
    // Visits children with z < 0, draws, visits the rest. Used by visit() and by subclasses
    // that wrap the ordinary visit in their own passes (clip nodes).
    void visitChildrenAndDraw();
    // Visits the given children (already sorted) in order.
    static void visitChildren(const std::vector<RefPtr<Node>>& children);

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Vec2 m_anchorPointInPoints;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    float m_skewX = 0, m_skewY = 0;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    bool m_running = false;
    bool m_reorderChildDirty = false;
    mutable bool m_transformDirty = true;
    mutable bool m_inverseDirty = true;
    mutable AffineTransform m_transform;
    mutable AffineTransform m_inverse; // parent-to-node, asked for by every hit test

    int m_tag = invalidTag;
    int m_zOrder = 0;
    unsigned long m_orderOfArrival = 0;

    Node* m_parent = nullptr; // not retained: the parent owns its children
    RefVector<Node> m_children;
    RefPtr<Ref> m_userObject;
    std::map<std::string, RefPtr<Ref>> m_namedUserObjects;
    TagSet m_tagStrs;
    RefPtr<NodePropertyChangeListener> m_listener;
    RefPtr<ShaderProgram> m_shaderProgram;
};

// A node with a colour and an opacity that can cascade to its children: the base of sprites,
// colour layers, labels and menu items. Displayed values are the node's own values combined
// with its parent's when cascading is on.
class NodeRGBA : public Node {
public:
    static NodeRGBA* create();

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    // Whether colours are multiplied by opacity when drawing (premultiplied textures).
    virtual void setOpacityModifyRGB(bool modify) { m_opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }

    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }

    // Parent's displayed values changed: recompute ours and pass them on when cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

protected:
    NodeRGBA() = default;
    // The colour to put on vertices: displayed colour and opacity, premultiplied when
    // isOpacityModifyRGB().
    Color4B vertexColor() const;

    Color3B m_color;
    Color3B m_displayedColor;
    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_opacityModifyRGB = true;
};

} // namespace engine
