/*
 * Exercises Node through its public calls without drawing anything: transforms, child order,
 * string tags, user objects, visibility notices, clipping, lifecycle calls and lifetime. The tests
 * build small trees, act on them and compare positions, pointers, call logs or counts with values
 * worked out by hand. Small subclasses record or alter virtual calls so that the order of
 * notifications can be seen from outside. Local RefPtrs keep nodes alive after they leave a tree,
 * which lets the checks read them afterwards.
 */
#include "engine/scene/Node.h"
#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

// Both checks are non-fatal, so a wrong x does not hide a wrong y. The tolerance absorbs the
// rounding that sine and cosine bring to rotated points.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

RefPtr<Node> makeNode(float w, float h) {
    RefPtr<Node> node = Node::create();
    node->setContentSize({w, h});
    return node;
}

// One row sets up a 100 × 100 node and maps one point. With the anchor in use, a point lands at
// position + scale × (local - anchor × size): in the scaled row x is 50 + 2 × (100 - 50) = 150 and
// y is 50 + 3 × (100 - 50) = 200. An ignored anchor drops that subtraction, so the local origin
// lands on the position itself.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    bool ignoreAnchor;
    float scaleX, scaleY, rotation;
    Vec2 local;
    Vec2 expectedInParent;
};

TEST(Node, NodeToParentTransformTable) {
    const TransformCase cases[] = {
        {"plain", {10, 20}, {0, 0}, false, 1, 1, 0, {1, 1}, {11, 21}},
        {"centre anchor", {50, 50}, {0.5f, 0.5f}, false, 1, 1, 0, {0, 0}, {0, 0}},
        {"anchor ignored", {50, 50}, {0.5f, 0.5f}, true, 1, 1, 0, {0, 0}, {50, 50}},
        {"scaled about anchor", {50, 50}, {0.5f, 0.5f}, false, 2, 3, 0, {100, 100}, {150, 200}},
        {"clockwise quarter turn", {0, 0}, {0, 0}, false, 1, 1, 90, {10, 0}, {0, -10}},
        {"mirrored", {0, 0}, {0, 0}, false, -1, 1, 0, {10, 5}, {-10, 5}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node = makeNode(100, 100);
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->nodeToParentTransform().apply(c.local), c.expectedInParent);
        // The inverse starts from the hand-written parent point rather than the computed one, so
        // an error in the forward transform cannot cancel out here. Rows need non-zero scales, or
        // there would be no inverse.
        expectNear(node->parentToNodeTransform().apply(c.expectedInParent), c.local);
    }
}

TEST(Node, WorldSpaceGoesThroughEveryAncestor) {
    RefPtr<Node> root = makeNode(1000, 1000);
    RefPtr<Node> middle = makeNode(100, 100);
    RefPtr<Node> leaf = makeNode(10, 10);
    middle->setPosition({100, 100});
    middle->setScale(2);
    leaf->setPosition({5, 5});
    root->addChild(middle);
    middle->addChild(leaf);
    // The leaf's offset is added before the middle node doubles it: 5 + 1 = 6, then 100 + 2 × 6 =
    // 112.
    expectNear(leaf->convertToWorldSpace({1, 1}), {112, 112});
    expectNear(leaf->convertToNodeSpace({112, 112}), {1, 1});
    // The box is in the parent's space, so it includes the node's own scale: 100 × 2 = 200 wide,
    // starting at the position.
    const engine::Rect box = middle->boundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.origin.x, 100);
}

TEST(Node, EqualZOrdersKeepInsertionOrder) {
    RefPtr<Node> parent = Node::create();
    std::vector<RefPtr<Node>> nodes;
    const int zOrders[] = {1, 0, 1, -1, 0};
    for (int z : zOrders) {
        nodes.push_back(Node::create());
        parent->addChild(nodes.back(), z);
    }
    parent->sortAllChildren();
    // The indices refer to insertion order: -1 was added fourth, the two zeros second and fifth,
    // the two ones first and third. An unstable sort could swap nodes inside a pair.
    const std::vector<Node*> expected = {nodes[3], nodes[1], nodes[4], nodes[0], nodes[2]};
    std::vector<Node*> actual;
    for (const auto& child : parent->getChildren())
        actual.push_back(child.get());
    EXPECT_EQ(actual, expected);
}

TEST(Node, StringTagsAreAnExactSet) {
    RefPtr<Node> node = Node::create();
    node->addTagStr("#touchable#");
    node->addTagStr("#touchable#");
    node->addTagStr(std::vector<std::string>{"a", "b"});
    // Two adds of the same tag count once, so with "a" and "b" the set holds three.
    EXPECT_EQ(node->getTagStrs().size(), 3u);
    EXPECT_FALSE(node->hasTagStr("#Touchable#"));
    node->removeTagStr("absent");
    node->removeTagStr("a");
    EXPECT_FALSE(node->hasTagStr("a"));
    node->clearTagStrs();
    EXPECT_TRUE(node->getTagStrs().empty());
}

TEST(Node, NamedUserObjectsAreRetainedAndRemovedByNull) {
    RefPtr<Node> node = Node::create();
    RefPtr<Node> object = Node::create();
    // Taking a baseline keeps the test independent of how many references creation leaves behind;
    // what matters is the one added by the node and given back when null is set.
    const unsigned before = object->getReferenceCount();
    node->setUserObject("#onClick", object);
    EXPECT_EQ(object->getReferenceCount(), before + 1);
    EXPECT_EQ(node->getUserObject("#onClick"), object.get());
    EXPECT_EQ(node->getUserObject("absent"), nullptr);
    node->setUserObject("#onClick", nullptr);
    EXPECT_EQ(node->getUserObject("#onClick"), nullptr);
    EXPECT_EQ(object->getReferenceCount(), before);
}

// Reads isVisible from inside the callback to tell whether the node stored the new value before
// notifying. The pairs hold the new value first, then the old one.
class RecordingListener : public engine::NodePropertyChangeListener {
public:
    std::vector<std::pair<bool, bool>> calls;
    Node* seenNode = nullptr;
    bool visibleWhenCalled = false;
    void onVisibleChanged(Node* node, bool newVisible, bool oldVisible) override {
        seenNode = node;
        visibleWhenCalled = node->isVisible();
        calls.emplace_back(newVisible, oldVisible);
    }
};

TEST(Node, VisibilityListenerHearsEverySetAfterTheValueIsStored) {
    RefPtr<Node> node = Node::create();
    auto listener = engine::makeRef<RecordingListener>();
    node->setNodePropertyChangeListener(listener);
    node->setVisible(false);
    EXPECT_FALSE(listener->visibleWhenCalled);
    // Setting the value it already has still notifies, which gives the pair {false, false};
    // listeners must compare the two arguments themselves if they care about real changes.
    node->setVisible(false);
    node->setVisible(true);
    const std::vector<std::pair<bool, bool>> expected = {
        {false, true}, {false, false}, {true, false}};
    EXPECT_EQ(listener->calls, expected);
    EXPECT_EQ(listener->seenNode, node.get());
}

// A node that clips to its rectangle, as clip layers do.
class ClippingNode : public Node {
public:
    bool hasClippingArea() const override { return true; }
};

TEST(Node, ClippedByAnAncestorEvenWithoutOwnClippingArea) {
    auto clip = engine::makeRef<ClippingNode>();
    clip->setContentSize({100, 100});
    RefPtr<Node> child = makeNode(500, 500);
    child->setPosition({10, 10});
    clip->addChild(child);
    // The child reports no clipping area of its own, so the results below come from its parent.
    // Points are given in the child's space, and the child is 500 wide, so its own size does not
    // decide them.
    EXPECT_FALSE(child->hasClippingArea());
    EXPECT_FALSE(child->checkClipped({80, 80}));          // (90, 90) in the clip: inside
    EXPECT_FALSE(child->checkClipped({90, 90}));          // (100, 100): the edge counts as inside
    EXPECT_TRUE(child->checkClipped({100, 50}));          // (110, 60): outside
    EXPECT_FALSE(makeNode(1, 1)->checkClipped({50, 50})); // no parent, no clipping area
}

// Records the order of lifecycle calls across a small tree.
class LifecycleNode : public Node {
public:
    // Shared by all instances, because the order between different nodes is what is tested. It
    // outlives a test and has to be cleared before use.
    static std::vector<std::string> log;
    explicit LifecycleNode(std::string name) : m_name(std::move(name)) {}
    void onEnter() override {
        // The base call comes first and passes the event to the children, so a child logs its
        // enter before its parent does.
        Node::onEnter();
        log.push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log.push_back(m_name + ".entered");
    }
    void onExitTransitionDidStart() override {
        // Logged before the base call, unlike in the enter hooks, so on the way out a parent
        // appears ahead of its children.
        log.push_back(m_name + ".exiting");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        log.push_back(m_name + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        log.push_back(m_name + ".cleanup");
        Node::cleanup();
    }

private:
    std::string m_name;
};
std::vector<std::string> LifecycleNode::log;

TEST(Node, LifecycleOrderWhenAddedToAndRemovedFromARunningParent) {
    auto root = engine::makeRef<LifecycleNode>("root");
    root->onEnter();
    auto parent = engine::makeRef<LifecycleNode>("parent");
    parent->addChild(engine::makeRef<LifecycleNode>("child"));
    // Drops the root's own enter line. The child has logged nothing yet, since its parent is not
    // running when it is added.
    LifecycleNode::log.clear();

    // Adding to a running parent enters the whole subtree first and then reports the finished
    // transition, again for the whole subtree.
    root->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    parent->removeFromParentAndCleanup(true);
    EXPECT_FALSE(parent->isRunning());
    const std::vector<std::string> expected = {
        "child.enter",   "parent.enter", "child.entered", "parent.entered", "parent.exiting",
        "child.exiting", "parent.exit",  "child.exit",    "parent.cleanup", "child.cleanup"};
    EXPECT_EQ(LifecycleNode::log, expected);
    EXPECT_EQ(parent->getParent(), nullptr);
    root->onExit();
}

TEST(Node, LiveNodeCountFollowsReferences) {
    const long before = Node::liveNodeCount();
    {
        engine::ScopedAutoreleasePool pool;
        RefPtr<Node> parent = Node::create();
        parent->addChild(Node::create());
        // Draining gives up the creation references, leaving the parent held by the RefPtr and the
        // child by its parent. Both must still count as live, and both go when the scope ends.
        pool.pool().drain();
        EXPECT_EQ(Node::liveNodeCount(), before + 2);
    }
    EXPECT_EQ(Node::liveNodeCount(), before);
}

TEST(Node, RemovingAChildDuringItsOwnExitIsSafe) {
    // A child whose exit removes its sibling: the parent's walk must stay valid.
    class RemovesSibling : public Node {
    public:
        Node* sibling = nullptr;
        void onExit() override {
            Node::onExit();
            if (sibling && sibling->getParent())
                sibling->removeFromParent();
        }
    };
    RefPtr<Node> parent = Node::create();
    auto first = engine::makeRef<RemovesSibling>();
    RefPtr<Node> second = Node::create();
    first->sibling = second;
    parent->addChild(first);
    parent->addChild(second);
    // The children have to be running, or removing them would not call onExit and the sibling
    // would not be removed in the middle of the walk.
    parent->onEnter();
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(second->getParent(), nullptr);
}

} // namespace
