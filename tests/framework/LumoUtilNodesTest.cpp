// LumoUtil's node searches (string tags, integer tags, classes, depth, the start node) and the
// collection and switching of touch and key receivers.
#include "framework/LumoUtil.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/input/InputEnable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::RefVector;
using engine::Vec2;

// A node that answers both input switches, like a layer or a scene.
class Receiver : public Node,
                 public engine::TouchEnableProtocol,
                 public engine::KeypadEnableProtocol {
public:
    // The switches are set directly in the fields, not through the setters, so both counters are
    // still zero when a test begins.
    static Receiver* create(bool touch, bool keypad) {
        auto* receiver = new Receiver();
        receiver->init();
        receiver->m_touch = touch;
        receiver->m_keypad = keypad;
        receiver->autorelease();
        return receiver;
    }
    bool isTouchEnabled() const override { return m_touch; }
    // Counts each call, even one that leaves the value unchanged. A test can thus tell a receiver
    // that was never touched from one that was set to the value it had.
    void setTouchEnabled(bool enabled) override {
        m_touch = enabled;
        ++touchSwitches;
    }
    bool isKeypadEnabled() const override { return m_keypad; }
    void setKeypadEnabled(bool enabled) override {
        m_keypad = enabled;
        ++keypadSwitches;
    }
    int touchSwitches = 0;
    int keypadSwitches = 0;

private:
    bool m_touch = false;
    bool m_keypad = false;
};

// Turns a result list into readable names in list order. A node without an "n:" tag adds nothing,
// so the names can be fewer than the nodes.
std::vector<std::string> namesOf(const RefVector<Node>& list) {
    std::vector<std::string> names;
    for (const auto& node : list) {
        const auto& tags = node->getTagStrs();
        // Each node of the fixture carries its name as a tag starting with "n:".
        for (const std::string& tag : tags)
            if (tag.rfind("n:", 0) == 0)
                names.push_back(tag.substr(2));
    }
    return names;
}

// root [a]
// ├── c1 [a, 7]
// │   └── c11 [a, 7]
// ├── c2 [7]
// │   └── c21 [a]
// │       └── c211 [a]
// └── c3
class NodeSearchTest : public ::testing::Test {
protected:
    // Children are added in the order drawn above, which fixes the pre-order the tests rely on:
    // root, c1, c11, c2, c21, c211, c3.
    NodeSearchTest() {
        root = make("root", nullptr, true, Node::invalidTag);
        c1 = make("c1", root, true, 7);
        c11 = make("c11", c1, true, 7);
        c2 = make("c2", root, false, 7);
        c21 = make("c21", c2, true, Node::invalidTag);
        c211 = make("c211", c21, true, Node::invalidTag);
        c3 = make("c3", root, false, Node::invalidTag);
    }

    // The name tag is separate from the searched tag "a", so a node that should not be found can
    // still be named when it is.
    Node* make(const std::string& name, Node* parent, bool tagged, int tag) {
        Node* node = Node::create();
        node->addTagStr("n:" + name);
        if (tagged)
            node->addTagStr("a");
        node->setTag(tag);
        if (parent)
            parent->addChild(node);
        return node;
    }

    // Declared before root so that it is destroyed after it: root drops its reference first, then
    // the pool releases the ones left from creation.
    engine::ScopedAutoreleasePool pool;
    RefPtr<Node> root;
    // Plain pointers that rely on the tree: they are valid while root holds the parents that hold
    // them.
    Node *c1, *c11, *c2, *c21, *c211, *c3;
};

TEST_F(NodeSearchTest, FindFirstByStringTagConsidersTheStartNodeOnlyWhenAsked) {
    EXPECT_EQ(LumoUtil::findFirstChildByTag(root, "a", false), c1);
    EXPECT_EQ(LumoUtil::findFirstChildByTag(root, "a", true), root.get());
    // c2 does not carry "a" itself, so even with the start node included the search has to go on
    // to c21.
    EXPECT_EQ(LumoUtil::findFirstChildByTag(c2, "a", true), c21);
    EXPECT_EQ(LumoUtil::findFirstChildByTag(root, "n:c3", false), c3);
    EXPECT_EQ(LumoUtil::findFirstChildByTag(root, "A", true), nullptr); // case matters
    EXPECT_EQ(LumoUtil::findFirstChildByTag(nullptr, "a", true), nullptr);
}

TEST_F(NodeSearchTest, FindFirstByIntegerTag) {
    // Root has no tag 7, so including it changes nothing and c1 comes first. Excluding c1 in the
    // next search leaves c11.
    EXPECT_EQ(LumoUtil::findFirstChildByTag(root, 7, true), c1);
    EXPECT_EQ(LumoUtil::findFirstChildByTag(c1, 7, false), c11);
    EXPECT_EQ(LumoUtil::findFirstChildByTag(c3, 7, true), nullptr);
    EXPECT_EQ(LumoUtil::findFirstChildByTag(nullptr, 7, true), nullptr);
}

// The depth counts levels below the start node: 0 is the start node alone, 1 adds its children.
struct DepthCase {
    int depth;
    bool includeSelf;
    std::vector<std::string> expected;
};

class StringTagDepthTest : public NodeSearchTest,
                           public ::testing::WithParamInterface<DepthCase> {};

TEST_P(StringTagDepthTest, FindsInPreOrderToTheGivenDepth) {
    const DepthCase& c = GetParam();
    RefVector<Node> found;
    LumoUtil::findAllChildsByTag(root, "a", found, c.depth, c.includeSelf);
    EXPECT_EQ(namesOf(found), c.expected) << "depth " << c.depth;
}

// At depth 2, c21 is found although its parent c2 has no tag "a", so a node that does not match
// must not end the descent. c211 is three levels down and appears only with the unlimited depth.
// Depth 0 without the start node leaves nothing to look at.
INSTANTIATE_TEST_SUITE_P(
    Depths, StringTagDepthTest,
    ::testing::Values(DepthCase{0, true, {"root"}}, DepthCase{0, false, {}},
                      DepthCase{1, true, {"root", "c1"}}, DepthCase{1, false, {"c1"}},
                      DepthCase{2, true, {"root", "c1", "c11", "c21"}},
                      DepthCase{LumoUtil::kUnlimitedDepth, false, {"c1", "c11", "c21", "c211"}}));

TEST_F(NodeSearchTest, FindAllDefaultsToFullDepthWithTheStartNodeAndAppends) {
    RefVector<Node> found;
    found.pushBack(c3); // what the list held stays in front
    LumoUtil::findAllChildsByTag(root, "a", found);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"c3", "root", "c1", "c11", "c21", "c211"}));

    RefVector<Node> byInt;
    LumoUtil::findAllChildsByTag(root, 7, byInt);
    // c11 comes before c2 because the subtree of c1 is finished before its next sibling is
    // visited.
    EXPECT_EQ(namesOf(byInt), (std::vector<std::string>{"c1", "c11", "c2"}));
    RefVector<Node> byIntShallow;
    // c11 has tag 7 too, but depth 0 keeps the search on c1.
    LumoUtil::findAllChildsByTag(c1, 7, byIntShallow, 0, true);
    EXPECT_EQ(namesOf(byIntShallow), (std::vector<std::string>{"c1"}));

    RefVector<Node> none;
    LumoUtil::findAllChildsByTag(nullptr, "a", none);
    LumoUtil::findAllChildsByTag(nullptr, 7, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(NodeSearchTest, FoundNodesStayAliveWhenRemovedFromTheTree) {
    RefVector<Node> found;
    // Starting at c2, c21 is one level down and c211 two, so the limit of 1 leaves c21 alone.
    LumoUtil::findAllChildsByTag(c2, "a", found, 1, false);
    ASSERT_EQ(found.size(), 1u);
    c2->removeAllChildren();
    EXPECT_EQ(found.at(0)->getChildrenCount(), 1u); // c21 still alive with its child
}

TEST_F(NodeSearchTest, FindAllByClass) {
    Receiver* receiver = Receiver::create(true, true);
    receiver->addTagStr("n:receiver");
    // Added after c211, so the receiver follows it in pre-order and comes before c3. It sits three
    // levels below root.
    c21->addChild(receiver);

    RefVector<Node> everything;
    // Asking for the base class matches derived objects too, so the receiver is listed among the
    // plain nodes.
    LumoUtil::findAllChildsByClass<Node>(root, everything, LumoUtil::kUnlimitedDepth, true);
    EXPECT_EQ(namesOf(everything), (std::vector<std::string>{"root", "c1", "c11", "c2", "c21",
                                                             "c211", "receiver", "c3"}));
    RefVector<Node> shallow;
    LumoUtil::findAllChildsByClass<Node>(root, shallow, 1, false);
    EXPECT_EQ(namesOf(shallow), (std::vector<std::string>{"c1", "c2", "c3"}));

    RefVector<Receiver> receivers;
    LumoUtil::findAllChildsByClass<Receiver>(root, receivers, LumoUtil::kUnlimitedDepth, true);
    ASSERT_EQ(receivers.size(), 1u);
    EXPECT_EQ(receivers.at(0), receiver);
    RefVector<Receiver> tooShallow;
    // Root to c2 to c21 uses up both levels, and the receiver is on the third.
    LumoUtil::findAllChildsByClass<Receiver>(root, tooShallow, 2, true);
    EXPECT_TRUE(tooShallow.empty());
}

TEST(LumoUtilGeometryTest, PositionInsideCountsEdgesAndCentre) {
    engine::ScopedAutoreleasePool pool;
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setPosition(300, 300); // the point is in the node's own space
    EXPECT_TRUE(LumoUtil::isPositionInsideNode(node, {0, 0}));
    // Both opposite corners count as inside, so the range is closed at each end. A point 0.01
    // beyond an edge is already outside.
    EXPECT_TRUE(LumoUtil::isPositionInsideNode(node, {100, 50}));
    EXPECT_TRUE(LumoUtil::isPositionInsideNode(node, {50, 25}));
    EXPECT_FALSE(LumoUtil::isPositionInsideNode(node, {100.01f, 50}));
    EXPECT_FALSE(LumoUtil::isPositionInsideNode(node, {-0.01f, 0}));
    // This point would be inside if the node's position of 300, 300 were taken into account.
    EXPECT_FALSE(LumoUtil::isPositionInsideNode(node, {310, 310}));
    EXPECT_FALSE(LumoUtil::isPositionInsideNode(nullptr, {0, 0}));

    EXPECT_EQ(LumoUtil::getCenterOfContentSize(node), Vec2(50, 25));
    EXPECT_EQ(LumoUtil::getCenterOfContentSize(nullptr), Vec2(0, 0));
}

// host (touch on, keys on)
// ├── layer (touch off, keys on)
// │   └── button (touch on, keys off)
// ├── plain node
// │   └── menu (touch on, keys on)
// └── popup (touch on, keys off)
class ReceiverTest : public ::testing::Test {
protected:
    // The tree mixes the switches so that the touch and key searches give different lists, and
    // puts receivers below both a switched-off receiver and a node with no switches.
    ReceiverTest() {
        host = Receiver::create(true, true);
        layer = add(host, Receiver::create(false, true));
        button = add(layer, Receiver::create(true, false));
        Node* plain = add(host, Node::create());
        menu = add(plain, Receiver::create(true, true));
        popup = add(host, Receiver::create(true, false));
    }
    // Returns the child in its own type, so receivers can be stored without a cast.
    template <typename T>
    T* add(Node* parent, T* child) {
        parent->addChild(child);
        return child;
    }
    // Strips the references so that lists can be compared by identity and order. The pointers are
    // borrowed and must not outlive the nodes.
    static std::vector<Node*> raw(const RefVector<Node>& list) {
        std::vector<Node*> nodes;
        for (const auto& node : list)
            nodes.push_back(node.get());
        return nodes;
    }

    engine::ScopedAutoreleasePool pool;
    RefPtr<Receiver> host;
    Receiver *layer, *button, *menu, *popup;
};

TEST_F(ReceiverTest, CollectsEnabledReceiversInPreOrderBelowDisabledOnes) {
    // layer has touch off and is left out, yet button below it is found. The plain node is passed
    // through in the same way to reach menu.
    EXPECT_EQ(raw(LumoUtil::findAllTouchEnable(host, true)),
              (std::vector<Node*>{host.get(), button, menu, popup}));
    // Leaving out the start node drops host from the result but still searches everything under
    // it.
    EXPECT_EQ(raw(LumoUtil::findAllTouchEnable(host, false)),
              (std::vector<Node*>{button, menu, popup}));
    EXPECT_EQ(raw(LumoUtil::findAllKeyPadEnable(host, true)),
              (std::vector<Node*>{host.get(), layer, menu}));
    EXPECT_EQ(raw(LumoUtil::findAllKeyPadEnable(host, false)), (std::vector<Node*>{layer, menu}));
    EXPECT_TRUE(LumoUtil::findAllTouchEnable(nullptr, true).empty());

    RefVector<Node> appended;
    appended.pushBack(popup);
    // popup has its keys off but stays in front: what the list already held is not filtered.
    // button is below layer and has its keys off, so layer is the one node added.
    LumoUtil::findAllKeyPadEnable(layer, true, appended);
    EXPECT_EQ(raw(appended), (std::vector<Node*>{popup, layer}));
}

TEST_F(ReceiverTest, SwitchingOffAndBackOnRestoresExactlyWhatWasOn) {
    // What a popup does for the scene below it: collect, switch off, later switch back on.
    const RefVector<Node> touch = LumoUtil::findAllTouchEnable(host, true);
    // Both lists must be taken before anything is switched off, because the search reports enabled
    // receivers and would find nothing afterwards.
    const RefVector<Node> keys = LumoUtil::findAllKeyPadEnable(host, true);
    LumoUtil::setAllTouchEnable(touch, false);
    LumoUtil::setAllKeyPadEnable(keys, false);
    EXPECT_TRUE(LumoUtil::findAllTouchEnable(host, true).empty());
    EXPECT_TRUE(LumoUtil::findAllKeyPadEnable(host, true).empty());

    // The saved lists are the record of what was on. Searching again here would give empty lists
    // and nothing would be restored.
    LumoUtil::setAllTouchEnable(touch, true);
    LumoUtil::setAllKeyPadEnable(keys, true);
    EXPECT_FALSE(layer->isTouchEnabled()); // was off before, stays off
    // Zero calls shows that layer was left alone, not switched off and then set back.
    EXPECT_EQ(layer->touchSwitches, 0);
    EXPECT_FALSE(button->isKeypadEnabled());
    EXPECT_EQ(button->keypadSwitches, 0);
    EXPECT_EQ(raw(LumoUtil::findAllTouchEnable(host, true)),
              (std::vector<Node*>{host.get(), button, menu, popup}));
    EXPECT_EQ(raw(LumoUtil::findAllKeyPadEnable(host, true)),
              (std::vector<Node*>{host.get(), layer, menu}));
}

TEST_F(ReceiverTest, SetAllPassesOverNodesThatAreNotReceivers) {
    engine::RefVector<Node> mixed;
    // The plain node comes first, so the loop has to carry on past it to reach menu.
    mixed.pushBack(Node::create());
    mixed.pushBack(menu);
    LumoUtil::setAllTouchEnable(mixed, false);
    LumoUtil::setAllKeyPadEnable(mixed, false);
    EXPECT_FALSE(menu->isTouchEnabled());
    EXPECT_FALSE(menu->isKeypadEnabled());
}

} // namespace
